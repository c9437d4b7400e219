// SPDX-License-Identifier: GPL-3.0-or-later
// A QR code as a picture, made by libqrencode: for phones to open an address.
#pragma once
#include <QByteArray>
#include <QImage>

// Black modules on white with the quiet zone of four modules the readers need, each
// module `scale` pixels square; a null image when the text does not fit a QR code.
QImage QrCodeImage(const QByteArray& text, int scale);
