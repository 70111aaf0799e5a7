// Remembered downcasts answer as dynamic_cast does, for every pair of dynamic type and target,
// the first time and the times after: bases reached through a second parent (a pointer that
// moves), cross-casts to an interface, types that are not the target, and null.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/CachedCast.h"

namespace {

struct CachedCastBase {
    virtual ~CachedCastBase() = default;
    int base = 1;
};
struct CachedCastOther {
    virtual ~CachedCastOther() = default;
    int other[3] = {2, 3, 4};
};
struct CachedCastMiddle : CachedCastBase {
    int middle = 5;
};
// CachedCastBase sits after CachedCastOther here, so a cast from it moves the pointer.
struct CachedCastBoth : CachedCastOther, CachedCastMiddle {
    int both = 6;
};
struct CachedCastPlain : CachedCastBase {};

template <class To>
void ExpectSameAsDynamicCast(const std::vector<CachedCastBase*>& objects) {
    for (int round = 0; round < 3; ++round)
        for (CachedCastBase* o : objects) EXPECT_EQ(engine::CachedCast<To>(o), dynamic_cast<To*>(o)) << round;
}

TEST(CachedCastTest, AnswersAsDynamicCastForEveryTypeAndTarget) {
    auto both = std::make_unique<CachedCastBoth>();
    auto middle = std::make_unique<CachedCastMiddle>();
    auto plain = std::make_unique<CachedCastPlain>();
    const std::vector<CachedCastBase*> objects = {both.get(), middle.get(), plain.get(), both.get()};
    ASSERT_NE(static_cast<void*>(static_cast<CachedCastBase*>(both.get())), static_cast<void*>(both.get()));
    ExpectSameAsDynamicCast<CachedCastBoth>(objects);
    ExpectSameAsDynamicCast<CachedCastMiddle>(objects);
    ExpectSameAsDynamicCast<CachedCastOther>(objects);
    ExpectSameAsDynamicCast<CachedCastPlain>(objects);
    ExpectSameAsDynamicCast<const CachedCastOther>(objects);
    EXPECT_EQ(engine::CachedCast<CachedCastOther>(static_cast<CachedCastBase*>(both.get()))->other[2], 4);
    EXPECT_EQ(engine::CachedCast<CachedCastBoth>(static_cast<CachedCastBase*>(nullptr)), nullptr);
}

}  // namespace
