// The default sink prints every byte of a traced text, with the file and line of the caller.
#include "platform/runtime/Trace.h"

#include <gtest/gtest.h>

#include <string>

TEST(Trace, TheDefaultSinkPrintsTheWholeTextAfterTheCallersPosition)
{
    kestrum::rt::Trace::setSink({});
    const std::string huge(1 << 20, 'x');
    const std::string texts[] = {std::string("before\0after", 12), huge, ""};
    for (const std::string& text : texts) {
        testing::internal::CaptureStderr();
        kestrum::rt::trace(text);
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.rfind("TraceTest.cpp:", 0), 0u) << out.substr(0, 40);
        EXPECT_EQ(out.substr(out.find(": ") + 2), text + "\n") << text.substr(0, 40);
    }
}
