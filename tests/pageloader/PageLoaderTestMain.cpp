// Entry of the page-loader tests. The linked engine module registers the private page scheme as it
// is set up, before the QApplication exists.
#include "support/QtTestRun.h"

int main(int argc, char** argv)
{
    return runQtTests(argc, argv);
}
