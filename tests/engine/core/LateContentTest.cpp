// Files of a folder that is still coming read as "not yet", everywhere below that folder and
// nowhere else, until the platform says the folder has arrived.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LateContent.h"

TEST(LateContent, AFileIsComingOnlyInsideAFolderThatHasNotArrived)
{
    engine::Engine eng;
    engine::LateContent& late = eng.Service<engine::LateContent>();
    EXPECT_FALSE(late.IsComing("/content/thumbnails/acorn.png")) << "nothing is late until a folder is expected";
    // One folder is given with a trailing slash and one without; the cases below expect both
    // spellings to cover the files beneath them.
    late.Expect("/content/thumbnails/");
    late.Expect("/content/sounds");
    struct Case {
        const char* path;
        bool coming;
    };
    // A match has to end at a path separator: "/content/thumbnails-old/acorn.png" begins with the
    // text of an expected folder but lies outside it.
    const Case cases[] = {
        { "/content/thumbnails/acorn.png", true },
        { "/content/thumbnails/deeper/acorn.png", true },
        { "/content/sounds/game_win.wav", true },
        { "/content/thumbnails", false }, // the folder itself is there
        { "/content/thumbnails-old/acorn.png", false },
        { "/content/levels/acorn.json", false },
        { "content/thumbnails/acorn.png", false },
        { "", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(late.IsComing(c.path), c.coming) << c.path;
    }
    EXPECT_TRUE(late.AnyComing());
}

TEST(LateContent, ArrivalIsToldOnceAndOnlyForAFolderThatWasComing)
{
    engine::Engine eng;
    engine::LateContent& late = eng.Service<engine::LateContent>();
    std::vector<std::string> told;
    // Kept for the whole test, because a Subscription unsubscribes when it is destroyed.
    const engine::Subscription sub
        = late.OnArrived.Subscribe([&](const std::string& folder) { told.push_back(folder); });
    late.Expect("/content/thumbnails");
    // Expecting a folder twice must not call for two arrivals: one Arrived below already ends the
    // wait.
    late.Expect("/content/thumbnails");
    late.Expect("/content/sounds");
    // Was not expected, so nobody is told.
    late.Arrived("/content/levels");
    // Written with a slash here and without one in Expect, yet told without it. The repeat on the
    // next line finds nothing coming and adds no second entry.
    late.Arrived("/content/thumbnails/");
    late.Arrived("/content/thumbnails");
    EXPECT_EQ(told, std::vector<std::string> { "/content/thumbnails" });
    EXPECT_FALSE(late.IsComing("/content/thumbnails/acorn.png"));
    EXPECT_TRUE(late.IsComing("/content/sounds/game_win.wav"));
    late.Arrived("/content/sounds");
    EXPECT_FALSE(late.AnyComing());
}
