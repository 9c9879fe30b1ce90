/*
 * Shows how far a run has got on a stdio stream. The constructor decides once whether the stream
 * is a terminal, and that choice steers each later call. Started, Finished and Close take the
 * mutex, so worker threads can share one object; Redraw and Elapsed take no lock themselves and
 * run inside those calls. Close comes last, before other output.
 */
#include "tools/levelcheck/ProgressLine.h"

#include <unistd.h>

ProgressLine::ProgressLine(int total, std::FILE* out)
    : m_Out(out)
    , m_Terminal(isatty(fileno(out)) != 0)
    , m_Total(total)
    , m_Start(std::chrono::steady_clock::now())
{ }

void ProgressLine::Started(const std::string& level)
{
    std::lock_guard lock(m_Mutex);
    m_Current.insert(level);
    if (m_Terminal)
        Redraw();
}

void ProgressLine::Finished(const std::string& level, const std::string& summary)
{
    std::lock_guard lock(m_Mutex);
    ++m_Done;
    // Erases one entry by iterator; erasing by value would drop both entries when two levels of
    // the same name are being played.
    if (auto at = m_Current.find(level); at != m_Current.end())
        m_Current.erase(at);
    if (m_Terminal) {
        Redraw();
    } else {
        std::fprintf(m_Out, "[%d/%d %s] %s: %s\n", m_Done, m_Total, Elapsed().c_str(), level.c_str(), summary.c_str());
        std::fflush(m_Out);
    }
}

void ProgressLine::Close()
{
    std::lock_guard lock(m_Mutex);
    if (m_Terminal) {
        std::fprintf(m_Out, "\r\033[K");
        std::fflush(m_Out);
    }
}

void ProgressLine::Redraw()
{
    std::string current;
    for (const std::string& name : m_Current)
        current += (current.empty() ? "" : ", ") + name;
    std::string line = "[" + std::to_string(m_Done) + "/" + std::to_string(m_Total) + "] " + Elapsed();
    if (!current.empty())
        line += "  playing " + current;
    // Cut to 107 characters plus the three dots, 110 in all, because "\r" returns only to the
    // start of the current terminal row.
    if (line.size() > 110)
        line = line.substr(0, 107) + "...";
    std::fprintf(m_Out, "\r\033[K%s", line.c_str());
    std::fflush(m_Out);
}

std::string ProgressLine::Elapsed() const
{
    const auto seconds
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_Start).count();
    char text[32];
    std::snprintf(
        text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    return text;
}
