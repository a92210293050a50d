// The system mouse cursor over the game's window: shown or hidden.
// Lifetime: process-wide state; without a running video system only the wish is recorded.
#pragma once

namespace kestrum::display::Mouse {

/// Shows the system cursor.
void show();
/// Hides the system cursor while it is over the window.
void hide();
/// Whether the cursor was last asked to show (true at start).
bool isVisible();

} // namespace kestrum::display::Mouse
