// Entry of the page-loader tests: the private page scheme is registered before the QApplication,
// as the program's own main() does.
#include "WebView/LocalPageLoader.h"
#include "support/QtTestRun.h"

int main(int argc, char** argv)
{
    return runQtTests(argc, argv, [] { LocalPageLoader::registerScheme(); });
}
