#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// The new content of a file, written beside it before it takes the old one's place.
namespace textio {

// A new file in the folder of the file it replaces. It has no name while it is written
// (Linux's O_TMPFILE), so a process killed meanwhile leaves nothing behind; it gets the
// file's name only when it is complete, through one step that a kill of the process
// cannot cut short (runOutlivingAKill): a name of its own beside the file, then renamed
// over it. On a file system that makes no unnamed files it is written under a name of its
// own ("<name>.XXXXXX") instead, which a kill while writing leaves behind.
class ReplacementFile {
public:
    // For the file at path; a link there is followed to the file it names, which is the
    // one replaced.
    explicit ReplacementFile(const QString& path);
    // Discards the new file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Makes the new file, with the permissions of the file it replaces and its owner and
    // group as far as this process may set them (root: both; a user: the group, when
    // they belong to it), or those of any new file where there is none. Returns 0, or
    // the errno value of the failure.
    int open();
    // Writes all of bytes at the end. Returns 0, or the errno value of the failure.
    // REQUIRES: open() succeeded.
    int write(QByteArrayView bytes);
    // The open file, for flushing it.
    int handle() const { return fd_; }
    // Puts the new file, whole as written, in the place of the old one, or at the path
    // where there was none: at once for any reader. Returns 0, or the errno value of the
    // failure; the old file is then as it was and the new one gone.
    // REQUIRES: open() succeeded; called once.
    int commit();

private:
    // Makes the new file under a name of its own; 0 or the errno value.
    int openNamed(mode_t mode);

    QByteArray target_;  // the file replaced, links followed
    int fd_ = -1;
    QByteArray name_;  // of the new file where it has one; empty while it has none
    bool committed_ = false;
};

}  // namespace textio
