// Brightness, then saturation, then contrast about mid-grey.
// Lifetime: as BasicShader.
#pragma once

#include "kestrum/graphics/shaders/BasicShader.h"

#include <string>

namespace kestrum {

class CSBShader : public BasicShader {
public:
    /// The fragment program.
    static const std::string source;

    explicit CSBShader(double contrast = 1.0, double brightness = 1.0, double saturation = 1.0);
    /// 1 keeps the contrast.
    void setContrast(double x);
    /// 1 keeps the brightness.
    void setBrightness(double x);
    /// 1 keeps the saturation, 0 is grey.
    void setSaturation(double x);
    /// An effect with one of the three at `value` and the others at 1: "contrast", "saturation", or
    /// brightness for any other kind.
    static std::shared_ptr<CSBShader> create(const std::string& kind = "contrast", double value = 1.0);
};

} // namespace kestrum
