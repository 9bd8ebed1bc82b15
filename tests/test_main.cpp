// Runs the widget tests on Qt's offscreen platform, inside one application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "application.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The best-time file of whoever runs the tests is never read or written.
    char dataHome[] = "/tmp/trovak-test-data-XXXXXX";
    if (!mkdtemp(dataHome)) return 1;
    setenv("XDG_DATA_HOME", dataHome, 1);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(dataHome);
    return result;
}
