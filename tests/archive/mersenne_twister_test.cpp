#include "archive/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

// Expected values were computed by a separate transcription of the 1998 reference
// generator (69069 seeding, MT19937 recurrence and tempering).
TEST(MersenneTwisterTest, SeedsMatchTheReferenceSequence) {
    struct Case {
        uint32_t seed;
        uint32_t first, second, third, at623, at624, at999;
    };
    const Case cases[] = {
        {5489u, 3526893021u, 1211545710u, 1184872949u, 2995721484u, 3399036970u, 233356081u},
        {4357u, 2867219139u, 1585203162u, 3113124129u, 589403970u, 1044672925u, 1030650439u},
        {0u, 477480905u, 3667282373u, 2229421029u, 899856095u, 1355199074u, 3192690272u},
        {0xFFFFFFFFu, 1255396560u, 1275255859u, 2016717621u, 2964406229u, 4183942541u, 868056460u},
    };
    for (const Case& c : cases) {
        MersenneTwister mt;
        mt.Seed(c.seed);
        uint32_t values[1000];
        for (uint32_t& v : values) v = mt.Next();
        EXPECT_EQ(values[0], c.first) << c.seed;
        EXPECT_EQ(values[1], c.second) << c.seed;
        EXPECT_EQ(values[2], c.third) << c.seed;
        EXPECT_EQ(values[623], c.at623) << c.seed;  // last word of the first state
        EXPECT_EQ(values[624], c.at624) << c.seed;  // first word after regenerating
        EXPECT_EQ(values[999], c.at999) << c.seed;
    }
}

TEST(MersenneTwisterTest, UnseededGeneratorSeedsItselfFromTheTime) {
    // Seeding from the time is srand(time) then Seed(rand()); retry if the second
    // changes between the two generators.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        MersenneTwister unseeded;
        EXPECT_EQ(unseeded.Index(), MersenneTwister::kUnseeded);
        const uint32_t value = unseeded.Next();
        std::srand(static_cast<unsigned>(before));
        MersenneTwister reference;
        reference.Seed(static_cast<uint32_t>(std::rand()));
        const uint32_t expected = reference.Next();
        if (std::time(nullptr) != before) continue;
        EXPECT_EQ(value, expected);
        EXPECT_EQ(unseeded.Index(), 1);
        return;
    }
    FAIL() << "the clock kept changing second";
}

TEST(MersenneTwisterTest, NextBelowIsTheValueModuloAndZeroForNoRange) {
    MersenneTwister a;
    MersenneTwister b;
    a.Seed(1234);
    b.Seed(1234);
    for (int32_t n : {1, 2, 7, 1000, 0x7FFFFFFF}) {
        const uint32_t r = b.Next();
        EXPECT_EQ(a.NextBelow(n), int32_t(r % uint32_t(n))) << n;
    }
    for (int32_t n : {0, -5}) {
        b.Next();  // a value is drawn for an empty range as well
        EXPECT_EQ(a.NextBelow(n), 0) << n;
    }
    EXPECT_EQ(a.Next(), b.Next());
}
