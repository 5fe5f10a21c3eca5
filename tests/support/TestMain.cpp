// The main of every test program: the application object exists first, as
// in the shell itself.
#include <gtest/gtest.h>

#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "framework/TestHooks.h"

namespace {

// Whatever a test put into the test-only hooks ends with the test: the next
// one starts with the real calls.
class ResetTestHooks : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { vcl::TestHooks.Reset(); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetTestHooks);
    vcl::InitApplication("Quorvex Test");
    vcl::RegisterStdControls();
    vcl::RegisterExtControls();
    // Tests see exceptions through their own handlers, never a message box.
    vcl::Application->ExceptionBeep = false;
    int rc = RUN_ALL_TESTS();
    vcl::DoneApplication();
    return rc;
}
