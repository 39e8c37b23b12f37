/*
 * Resolves links to the file behind a path and makes random names beside a file, without checking
 * that a name is free.
 */
#include "replacement_names.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace textio {

QString fileBehind(const QString& path) {
    QFileInfo info(path);
    // Links that form a ring end here after 128 steps; the path is then returned unresolved.
    for (int depth = 0; depth < 128 && info.isSymbolicLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymbolicLink() ? path : info.filePath();
}

QByteArray nameBeside(const QByteArray& file) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = file + '.';
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    return name;
}

}  // namespace textio
