#pragma once

#include <QStringList>

class QWidget;

// Answers a page's file input: which files the user picked. The real one shows the desktop's file
// dialog; tests install one that answers at once.
class FileUploadChooser
{
public:
    virtual ~FileUploadChooser() = default;

    // `multiple`: the input takes several files. Folders are never offered. An empty list is a
    // cancelled choice.
    virtual QStringList chooseFiles(QWidget* parent, bool multiple, const QStringList& acceptedMimeTypes) = 0;

    static FileUploadChooser& shared();
    static void setSharedForTesting(FileUploadChooser* chooser);
};

class DialogFileUploadChooser final : public FileUploadChooser
{
public:
    QStringList chooseFiles(QWidget* parent, bool multiple, const QStringList& acceptedMimeTypes) override;
};
