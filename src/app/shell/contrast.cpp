/*
 * Computes contrast from sRGB relative luminance and moves a colour toward white or black in
 * twenty equal steps until it reaches a requested ratio. The theme helpers apply this to fixed
 * colours against the window background or a given box.
 */
#include "app/shell/contrast.h"

#include <algorithm>
#include <cmath>

#include "app/shell/styles.h"

namespace {

float linear(float channel) {
  const float c = std::clamp(channel, 0.0f, 1.0f);
  // The sRGB transfer curve: linear below 0.04045, a 2.4 power above. Clamping keeps out-of-range
  // channels from producing values outside 0..1.
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float relative_luminance(const Rgba& c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }

// The result keeps a's alpha; alpha plays no part in the contrast measure.
Rgba mix(const Rgba& a, const Rgba& b, float t) { return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a}; }

// Below this luminance white text reaches 4.5:1: the dark themes' backgrounds.
constexpr float dark_background = 0.18f;

}  // namespace

float contrast_ratio(const Rgba& a, const Rgba& b) {
  const float la = relative_luminance(a), lb = relative_luminance(b);
  // Adding 0.05 to each side bounds the ratio: white on black gives 1.05 / 0.05 = 21, and two
  // equal colours give 1.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Rgba readable_on(const Rgba& colour, const Rgba& background, float ratio, ContrastShift shift) {
  if (contrast_ratio(colour, background) >= ratio) return colour;
  Rgba target = opaque_white;
  if (shift == ContrastShift::LightenOnDark) {
    // On a light background LightenOnDark returns the colour unchanged even when it falls short of
    // the ratio.
    if (relative_luminance(background) >= dark_background) return colour;
  } else if (contrast_ratio(opaque_white, background) < contrast_ratio(opaque_black, background)) {
    target = opaque_black;
  }
  // The first step that reaches the ratio is returned, so the colour moves the least amount in 5%
  // steps.
  for (int step = 1; step <= 20; ++step) {
    const Rgba c = mix(colour, target, static_cast<float>(step) / 20.0f);
    if (contrast_ratio(c, background) >= ratio) return c;
  }
  // Step 20 is already the target, so this returns the target's colour with the original alpha
  // when no step reached the ratio.
  return mix(colour, target, 1.0f);
}

OnBackgroundColours on_background_colours(const AppTheme& t) {
  const Rgba bg = t.background;
  const auto readable = [&bg](const Rgba& colour) { return readable_on(colour, bg, page_contrast, ContrastShift::WhiteOrBlack); };
  OnBackgroundColours c;
  c.section_title = readable(Rgba{0.1f, 0.4f, 0.8f, 1});
  c.saved_status = readable(Rgba{0.12f, 0.58f, 0.23f, 1});
  c.lead = readable(Rgba{0.4f, 0.4f, 0.4f, 1});
  c.separator = readable(Rgba{0.4f, 0.4f, 0.4f, 1});
  // Thin black outlines at 16 pixels vanish well before the ratio of a filled shape would say so,
  // so the dark themes halo them all.
  c.halo_black_pieces = is_dark_theme(t);
  return c;
}

Rgba error_text_on(const AppTheme& theme, const Rgba& background) {
  // When the theme has no error text colour, a fixed red is the starting point.
  return readable_on(error_text_style(theme).text.value_or(Rgba{0.9f, 0.3f, 0.3f, 1}), background, text_contrast,
                     ContrastShift::WhiteOrBlack);
}
