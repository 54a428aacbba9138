// The host's one start-up function: everything the program does between the
// routing of its output and the end of the process.
#pragma once

namespace qzt {

// Exit code: 0 normal end, 1 a start-up step failed, 2 a command-line error.
int run(int argc, char** argv);

}  // namespace qzt
