#pragma once

#include <QPixmap>

// The pictures of the options window, drawn rather than stored so they stay crisp at any scale.
namespace Pictogrammes {

// 32 x 32 page selectors of the left strip: accounts, mail program, parameters.
QPixmap page(int index);
// The small cross of the button that empties the web address.
QPixmap effacer();
// The 9 x 9 right-pointing triangle of the sound preview button.
QPixmap lecture();

}
