// Writes the benchmarks' decomposed case of a million cells for runs under MPI:
//
//     writeDecomposedCase DIR
//     mpirun -np N pvbatch decomposedRun.py PLUGIN DIR
#include <cstdio>

#include "benchCases.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    benchCases::writeDecomposedCase(argv[1]);
    return 0;
}
