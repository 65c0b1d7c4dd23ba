#pragma once

#include "form/photoopening.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// What reading a photo came to: the photo, upright, in sRGB and no more than MaxPhotoSide on
// its longer side; or why there is none.
struct LoadedPhoto
{
    PhotoSource source;
    QImage image; // null when refused
    PhotoRefusal refusal = PhotoRefusal::None;
    QSize size; // what the image claims or has, for a refusal that names it
    bool truncated = false; // shown all the same: its end did not arrive
};

// Reads photos on a thread of its own, which it stops and waits for when it goes. One photo at
// a time: a photo asked for supersedes the one being read, which stops at its next block and
// whose result is dropped. The result comes back on the thread the loader lives on, and the
// loader keeps no copy of it.
class PhotoLoader : public QObject
{
    Q_OBJECT

public:
    explicit PhotoLoader(QObject *parent = nullptr);
    ~PhotoLoader() override;

    static PhotoSource sourceOf(const QString &path);

    void loadFile(const QString &path);
    void loadEncoded(const QByteArray &bytes); // an image file's bytes, off the clipboard
    void loadImage(const QImage &image); // decoded already: dropped, or off Qt's clipboard
    void cancel(); // nothing is handed over for the photo asked for last

    bool isLoading() const { return m_loading; } // asked for, and neither handed over nor cancelled
    bool isReading() const { return m_reading; } // the thread is at a read, cancelled or not

    // Called on the loader's thread before each block of a file or of bytes is read: lets a test
    // hold a read half-way.
    void setBlockHook(std::function<void()> hook) { m_blockHook = std::move(hook); }

signals:
    void loaded(const LoadedPhoto &photo);

private:
    struct Request;
    void start(Request request);
    void work(Request request);
    void deliver(quint64 number);

    QThread m_thread;
    std::unique_ptr<QObject> m_worker; // lives on m_thread: what is posted to it runs there
    std::atomic<quint64> m_latest { 0 }; // the request to answer; any other is dropped
    // The photo read, waiting for the window's thread. It waits here rather than in the queued
    // call, whose copy the thread that posted it may release only after the photo is handed on.
    QMutex m_doneLock;
    LoadedPhoto m_done;
    quint64 m_doneNumber = 0;
    std::atomic<bool> m_reading { false };
    bool m_loading = false;
    std::function<void()> m_blockHook;
};
