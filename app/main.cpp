/*
 * Passes the command line to RunZezod and exits with its result.
 */
#include "app/App.h"

int main(int argc, char** argv)
{
    return RunZezod(argc, argv);
}
