#include "core/model/ModuleDescriptorReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

// A namespace of its own: the test files of an area compile together as one unit.
namespace descriptorcorpustest {

// Every seed and every input the fuzzer found troublesome goes through the reader here; the
// seed taken from a real module must still be accepted.
TEST(DescriptorCorpus, EveryInputReadsWithoutFault)
{
    const QDir corpus(QStringLiteral(VANTOR_DESCRIPTOR_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_GE(files.size(), 4);
    int accepted = 0;
    for (const QString& name : files) {
        QFile f(corpus.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray data = f.readAll();
        const auto descriptor = moduledesc::readDescriptor(
            std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())));
        accepted += descriptor.has_value();
        EXPECT_EQ(descriptor.has_value(), name == QLatin1String("module")) << name.toStdString();
    }
    EXPECT_EQ(accepted, 1);
}

} // namespace descriptorcorpustest
