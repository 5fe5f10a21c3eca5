// The links between units: unfilled, filled, emptied again, and copied.
#include <gtest/gtest.h>

#include <string>

#include "common/Links.h"

using namespace quorvex;

namespace {

struct TTestLinks {
    TLink<int(int)> Required{"The doubler is not available yet."};
    TLink<int(int)> Counted{[](int a) { return -a; }};
    TLink<std::string(const std::string&)> Empty{Nothing};
    TLink<void(int&)> Skipped{Nothing};
};

} // namespace

TEST(Links, UnfilledRaisesOrRunsItsPlaceholderAndFilledCallsTheProvider) {
    TTestLinks l;
    // Unfilled: the error names what is missing; the placeholders answer.
    try {
        l.Required(2);
        ADD_FAILURE() << "no error";
    } catch (const ENotAvailable& e) {
        EXPECT_EQ(e.Message, "The doubler is not available yet.");
    }
    EXPECT_EQ(l.Counted(3), -3);
    EXPECT_EQ(l.Empty("x"), "");
    int untouched = 7;
    l.Skipped(untouched);
    EXPECT_EQ(untouched, 7);
    for (bool filled : {l.Required.Filled(), l.Counted.Filled(), l.Empty.Filled(), l.Skipped.Filled()})
        EXPECT_FALSE(filled);

    // Filled: the provider's routine, with its arguments as given.
    l.Required = [](int a) { return 2 * a; };
    l.Counted = [](int a) { return a + 1; };
    l.Empty = [](const std::string& s) { return s + s; };
    l.Skipped = [](int& a) { a = 0; };
    EXPECT_EQ(l.Required(21), 42);
    EXPECT_EQ(l.Counted(3), 4);
    EXPECT_EQ(l.Empty("ab"), "abab");
    l.Skipped(untouched);
    EXPECT_EQ(untouched, 0);
    EXPECT_TRUE(l.Required.Filled());

    // A copy keeps the provider; emptying one leaves the other.
    TTestLinks saved = l;
    l.Required = nullptr;
    l.Counted = nullptr;
    EXPECT_THROW(l.Required(1), ENotAvailable);
    EXPECT_EQ(l.Counted(3), -3);
    EXPECT_EQ(saved.Required(5), 10);
    // A fresh struct is unfilled again.
    l = TTestLinks();
    EXPECT_FALSE(l.Empty.Filled());
    l = saved;
    EXPECT_EQ(l.Required(4), 8);
}

TEST(Links, TheProvidersErrorsPassThrough) {
    TLink<void()> link{Nothing};
    link = [] { throw vcl::EAbort(); };
    EXPECT_THROW(link(), vcl::EAbort);
}
