#pragma once
// Progress of a level check on the terminal: levels done, the levels being played and the
// time elapsed. On a terminal it is one line rewritten in place; otherwise (a log, a pipe)
// one plain line per finished level, so logs stay readable.

#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

class ProgressLine {
public:
    ProgressLine(int total, std::FILE* out);

    void Started(const std::string& level);
    // summary: a short result, e.g. "5/5 won, buffer 3/6".
    void Finished(const std::string& level, const std::string& summary);
    // Clears the updating line before the final table is printed.
    void Close();

private:
    void Redraw();
    std::string Elapsed() const;

    std::mutex m_Mutex;
    std::FILE* m_Out;
    bool m_Terminal;
    int m_Total;
    int m_Done = 0;
    std::multiset<std::string> m_Current;
    std::chrono::steady_clock::time_point m_Start;
};
