#include "app/shell/dialog_colours.h"

#include "app/shell/contrast.h"
#include "app/shell/styles.h"

namespace {

Rgba dialog_text_on(const Rgba& colour, const Rgba& background, float ratio = text_contrast) {
  return readable_on(colour, background, ratio, ContrastShift::WhiteOrBlack);
}

}  // namespace

DialogColours dialog_colours(const AppTheme& t) {
  const bool dark = is_dark_theme(t);
  DialogColours c;
  c.window = t.background;
  c.window_text = dialog_text_on(t.text, c.window);
  // Fields sit a shade deeper than the face on dark themes, white on light ones.
  c.base = dark ? mix_colours(t.background, opaque_black, 0.35f) : opaque_white;
  c.base_text = dialog_text_on(t.text, c.base);
  c.alternate_base = mix_colours(c.base, c.base_text, 0.05f);
  c.placeholder = dialog_text_on(mix_colours(c.base_text, c.base, 0.45f), c.base, page_contrast);
  c.button = mix_colours(t.background, t.text, 0.12f);
  c.button_text = dialog_text_on(t.text, c.button);
  c.highlight = rgb(0.12f, 0.23f, 0.35f);
  c.highlighted_text = dialog_text_on(opaque_white, c.highlight);
  // Dimmed, yet still legible on the face and in the fields: from halfway to the face, back towards
  // the labels' own colour until it reads on both.
  for (int step = 0; step <= 10; ++step) {
    c.disabled_text = mix_colours(c.window_text, c.window, 0.45f * static_cast<float>(10 - step) / 10.0f);
    if (contrast_ratio(c.disabled_text, c.window) >= page_contrast && contrast_ratio(c.disabled_text, c.base) >= page_contrast) break;
  }
  return c;
}
