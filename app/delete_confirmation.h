#pragma once

// Asks, in a modal box centred on the screen and titled "確認", whether the selected
// rows are to be deleted: "選択行を削除しますか？" with the buttons "OK" (the default,
// answers Enter) and "キャンセル" (also answers Escape and closing the box).
// Returns true only when the user chose "OK".
bool confirmRowDeletion();
