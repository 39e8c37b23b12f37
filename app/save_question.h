#pragma once

// The question before the window closes with changes that are not saved.

enum class SaveAnswer { Save, Discard, Cancel };

// Asks "変更を保存しますか？" in a box with the application title as caption, the
// question icon and Qt's own Save, Discard and Cancel buttons (in Japanese once Qt's
// translations are installed). Save is the default button; Escape and closing the box
// answer Cancel. Returns when the user has answered.
SaveAnswer askToSaveChanges();
