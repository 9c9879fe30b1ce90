#include "app/App.h"

#include "app/Headless.h"
#include "app/Options.h"

int RunZezod(int argc, char** argv)
{
    Options options;
    if (auto status = ParseOptions(argc, argv, options)) {
        return *status;
    }
    if (options.headless && options.screenshot.empty()) {
        return RunHeadless(options);
    }
    return RunWindow(options);
}
