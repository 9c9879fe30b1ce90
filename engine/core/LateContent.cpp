#include "engine/core/LateContent.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

void DropTrailingSlashes(std::string& folder)
{
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
}

} // namespace

LateContent::LateContent(Engine&)
{ }

void LateContent::Expect(std::string folder)
{
    DropTrailingSlashes(folder);
    if (!folder.empty() && std::find(m_Coming.begin(), m_Coming.end(), folder) == m_Coming.end()) {
        m_Coming.push_back(std::move(folder));
    }
}

void LateContent::Arrived(std::string folder)
{
    DropTrailingSlashes(folder);
    const auto it = std::find(m_Coming.begin(), m_Coming.end(), folder);
    if (it == m_Coming.end()) {
        return;
    }
    m_Coming.erase(it);
    OnArrived.Raise(folder);
}

bool LateContent::IsComing(std::string_view path) const
{
    return std::any_of(m_Coming.begin(), m_Coming.end(), [path](const std::string& folder) {
        return path.size() > folder.size() && path.starts_with(folder) && (path[folder.size()] == '/' || folder == "/");
    });
}

} // namespace engine
