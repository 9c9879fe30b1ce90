#pragma once
// The zezod program: parses the command line and runs the game in a window or headless.
// Returns the process exit status (0 success, 2 bad command line, 1 failure).
int RunZezod(int argc, char** argv);
