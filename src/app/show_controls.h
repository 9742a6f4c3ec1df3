#pragma once

// Dialog commands that the key table and the pop-up menu share.

class CPlayer;
// The Preferences dialog on the player's slide timer and settings, then the
// keys go back to the image window. Nothing without a slide timer.
void CustomizeSettings(CPlayer& player);
// The key-commands dialog, then the keys go back to the image window.
void ShowKeyCommands(CPlayer& player);
