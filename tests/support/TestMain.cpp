// Test entry for every test that needs Qt (see QtTestRun.h). A test binary with a main() of its own
// does not pull this one in from the support library.
#include "support/QtTestRun.h"

int main(int argc, char** argv)
{
    return runQtTests(argc, argv);
}
