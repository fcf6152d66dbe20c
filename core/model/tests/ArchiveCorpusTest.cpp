#include "core/model/fuzz/ArchiveFuzzInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

// A namespace of its own: the test files of an area compile together as one unit.
namespace archivecorpustest {

// Every seed and every input the fuzzer ever found troublesome runs through the readers here.
TEST(ArchiveCorpus, EveryInputReadsWithoutFault)
{
    const QDir corpus(QStringLiteral(VANTOR_ARCHIVE_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_GE(files.size(), 4);
    for (const QString& name : files) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = f.readAll();
        SCOPED_TRACE(name.toStdString());
        feedArchiveReaders(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size()));
    }
}

} // namespace archivecorpustest
