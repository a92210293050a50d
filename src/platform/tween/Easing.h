// Easing curves: Robert Penner's set, each a pure function from progress in [0, 1] to eased progress, with
// 0 -> 0 and 1 -> 1 exactly. Back overshoots by 1.70158 (2.5949095 in and out); elastic swings with amplitude 1
// and period 0.3 (0.45 in and out). Lifetime: plain functions, no state.
#pragma once

#include <functional>

namespace kestrum::tween {

/// An easing curve: eased progress for a progress k in [0, 1].
using Easing = std::function<double(double k)>;

namespace Linear {
double easeNone(double k); ///< The default curve: constant speed.
}
namespace Quad {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Quad
namespace Cubic {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Cubic
namespace Quart {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Quart
namespace Quint {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Quint
namespace Sine {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Sine
namespace Expo {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Expo
namespace Circ {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Circ
namespace Back {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Back
namespace Elastic {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Elastic
namespace Bounce {
double easeIn(double k);
double easeOut(double k);
double easeInOut(double k);
} // namespace Bounce

} // namespace kestrum::tween
