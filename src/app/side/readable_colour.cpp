/*
 * Uses the sRGB relative-luminance formula to tell dark backgrounds from light, and lightens text
 * only on dark ones.
 */
#include "app/side/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace {
float linear(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(const Rgba& c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }
Rgba towards(const Rgba& c, float target, float t) {
  return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t, c.a};
}
}  // namespace

Rgba readable_text_on(const Rgba& colour, const Rgba& background, float wanted) {
  if (luminance(background) >= 0.18f || contrast_ratio(colour, background) >= wanted) return colour;
  const float target = 1.0f;
  // Twenty steps of 5% towards white; the first mix that reaches the wanted ratio is returned,
  // e.g. 40% when 35% was still short.
  for (int step = 1; step <= 20; ++step) {
    const Rgba c = towards(colour, target, static_cast<float>(step) / 20.0f);
    if (contrast_ratio(c, background) >= wanted) return c;
  }
  return towards(colour, target, 1.0f);
}
