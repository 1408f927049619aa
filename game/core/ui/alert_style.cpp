/*
 * Fills a qe::DialogStyle with the alerts' fonts, colours and picture names, all fixed here.
 */
#include "game/core/ui/alert_style.h"

#include "game/core/ui/stroke_text.h"

namespace game::creator {

qe::DialogStyle alertStyle() {
    qe::DialogStyle s;
    s.titleFont = fontPath("abeatbyOrvo");
    s.bodyFont = fontPath("CenturyGothic-Bold");
    s.buttonFont = fontPath("CenturyGothic-Bold");
    s.titleColor = {255, 211, 74, 255};
    s.bodyColor = {255, 246, 226, 255};
    s.buttonTextColor = {255, 255, 255, 255};
    s.panelTop = "alert_top.png";
    s.panelMiddle = "alert_middle.png";
    s.panelBottom = "alert_bottom.png";
    s.panelCap = 24;
    s.buttons = {"alert_button1.png", "alert_button2.png", "alert_button3.png"};
    // Each entry is the "-over" picture of the one at the same place in buttons; keep the two
    // lists in step.
    s.buttonsPressed = {"alert_button1-over.png", "alert_button2-over.png", "alert_button3-over.png"};
    return s;
}

}  // namespace game::creator
