// The process entry: route the output, run the program, report a failed end.
#include "host/platform.h"
#include "host/run.h"

int main(int argc, char** argv) {
    qzt::platformInit();
    const int code = qzt::run(argc, argv);
    qzt::platformExit(code);
    return code;
}
