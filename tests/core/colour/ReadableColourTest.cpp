#include <gtest/gtest.h>

#include "core/colour/ReadableColour.h"

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
// The window colours of the light and a common dark Fusion palette, and their text.
const Rgb kLightWindow{239, 239, 239};
const Rgb kDarkWindow{53, 53, 53};
const Rgb kStatusBlue{50, 50, 255};

TEST(ContrastRatio, RunsFromOneForTheSameColourToTwentyOneForBlackOnWhite) {
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kDarkWindow, kDarkWindow), 1.0);
    // Pure red on white, a known figure: 3.998.
    EXPECT_NEAR(ContrastRatio({255, 0, 0}, kWhite), 4.0, 0.01);
    // Mid grey, where the sRGB curve leaves its linear part.
    EXPECT_NEAR(ContrastRatio({128, 128, 128}, kWhite), 3.95, 0.01);
}

TEST(ReadableColour, KeepsAColourThatReadsAndMixesOneThatDoesNotJustFarEnough) {
    struct Case {
        Rgb wanted;
        Rgb background;
        Rgb text;
    };
    const Case cases[] = {
        {kStatusBlue, kLightWindow, kBlack},   // reads as it is
        {kStatusBlue, kDarkWindow, kWhite},    // dark blue on dark grey
        {{255, 0, 0}, kDarkWindow, kWhite},    // red on dark grey
        {{255, 0, 0}, kLightWindow, kBlack},   // red on light grey, just short of it
        {{42, 130, 218}, kDarkWindow, kWhite}  // a dark palette's own link colour
    };
    for (const Case& c : cases) {
        const Rgb shown = ReadableColour(c.wanted, c.background, c.text);
        EXPECT_GE(ContrastRatio(shown, c.background), kReadableContrast);
        // The hue stays: the wanted colour's strongest channel stays the strongest.
        const int wantedTop = std::max({c.wanted.red, c.wanted.green, c.wanted.blue});
        const int shownTop = std::max({shown.red, shown.green, shown.blue});
        EXPECT_EQ(c.wanted.blue == wantedTop, shown.blue == shownTop);
        EXPECT_EQ(c.wanted.red == wantedTop, shown.red == shownTop);
        // No further from the wanted colour than needed: a coarser mix would not read.
        if (shown != c.wanted) {
            EXPECT_LT(ContrastRatio(shown, c.background), 6.0);
        }
    }
    EXPECT_EQ(ReadableColour(kStatusBlue, kLightWindow, kBlack), kStatusBlue);
}

TEST(ReadableColour, FallsBackToBlackOrWhiteWhereTheTextColourItselfDoesNotRead) {
    // A palette whose text is as grey as its window.
    const Rgb onGrey = ReadableColour({60, 60, 60}, {70, 70, 70}, {80, 80, 80});
    EXPECT_GE(ContrastRatio(onGrey, {70, 70, 70}), kReadableContrast);
    EXPECT_GT(onGrey.red, 150);
    const Rgb onLight = ReadableColour({230, 230, 230}, kLightWindow, {220, 220, 220});
    EXPECT_GE(ContrastRatio(onLight, kLightWindow), kReadableContrast);
    EXPECT_LT(onLight.red, 120);
}

}  // namespace
