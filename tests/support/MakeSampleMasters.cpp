// Writes the sample project's master documents into the folder given:
//   make_sample_masters server/fixtures/files/masters
#include "SampleMasters.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_masters FOLDER\n");
        return 2;
    }
    if (!sample::WriteSampleMasters(argv[1])) {
        std::fprintf(stderr, "make_sample_masters: cannot write the masters into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
