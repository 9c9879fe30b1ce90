#pragma once
// Content that arrives after the game has started. The browser build downloads the level map's
// pictures (and whatever else the first frame does not need) after the first frame; until a
// folder has arrived, a file in it is still coming, not missing: a reader skips it without an
// error and reads it once the folder is here (OnArrived). On the desktop and headless nothing is
// late: every file is read from disk as it is asked for.
//
// Use:
//   engine.Service<LateContent>().Expect("/content/thumbnails");   // the platform, at start
//   if (late && late->IsComing(path)) { /* draw a placeholder, ask again next frame */ }
//   engine.Service<LateContent>().Arrived("/content/thumbnails");  // the platform, later

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Notification.h"

namespace engine {

class LateContent : public EngineService {
public:
    explicit LateContent(Engine& engine);

    // Marks a folder as coming. Folders are written as the readers build their paths (the
    // content folder, a slash, the sub-folder: "/content/thumbnails"); a trailing slash is dropped.
    void Expect(std::string folder);
    // The folder's files are here now, or will not come at all (a reader then finds them
    // missing and says so). Raises OnArrived once for a folder that was coming.
    void Arrived(std::string folder);
    // True while the file lies in a folder (or below one) that is still coming.
    bool IsComing(std::string_view path) const;
    bool AnyComing() const { return !m_Coming.empty(); }

    // Raised with the folder once it has arrived.
    Notification<const std::string&> OnArrived;

private:
    std::vector<std::string> m_Coming;
};

} // namespace engine
