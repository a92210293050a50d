// The one main of every test executable: gtest, plus the hook each area uses to register its classes.
#include <gtest/gtest.h>

#include "support/TestSetup.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tovrin::test::runSetupHooks();
    return RUN_ALL_TESTS();
}
