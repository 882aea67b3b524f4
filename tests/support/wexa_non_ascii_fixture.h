// Setup files whose folder, file and instance names are not ASCII, for the
// frame, layout and core tests: a step that reads their bytes as Latin-1,
// or as anything but what they are, shows in the names those tests check.
// The tests write the names they expect themselves.
//
//   folder      "Prüfstand ✓ 測試"
//   file        "zähler – Ω.tvk"
//   instances   "Zähler_ü", "計数器 №2"
//
// And a folder and file whose names are not even UTF-8, as the system may
// give them: "Pr\xFCfstand" / "z\xE4hler.tvk" (Latin-1 bytes).
// Header-only: the tests that include it link the editor's document core.
#pragma once

#include <wexa_document_fixture.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

namespace wexa_test
{

inline QString non_ascii_folder()
{
  return temp_path(QString::fromUtf8("Pr\xC3\xBC"
                                     "fstand \xE2\x9C\x93 \xE6\xB8\xAC\xE8\xA9\xA6"));
}

// The file in non_ascii_folder(), written through the data library with two
// instances named as above, after edit has run on it.
inline QString write_non_ascii_setup(const std::function<void(KRN_TX_SESSION&)>& edit = nullptr)
{
  EXPECT_TRUE(QDir().mkpath(non_ascii_folder()));
  const QString name = QDir(non_ascii_folder()).filePath(QString::fromUtf8("z\xC3\xA4hler \xE2\x80\x93 \xCE\xA9.tvk"));
  return write_setup(name, 2,
                     [&](KRN_TX_SESSION& session)
                     {
                       EXPECT_TRUE(session.get_instance_at(0)->set_name("Z\xC3\xA4hler_\xC3\xBC"));
                       EXPECT_TRUE(
                           session.get_instance_at(1)->set_name("\xE8\xA8\x88\xE6\x95\xB0\xE5\x99\xA8 \xE2\x84\x96"
                                                                "2"));
                       if (edit)
                         edit(session);
                     });
}

// The path of a file that does not exist yet in a folder (made here) whose
// names hold Latin-1 bytes, as QFile::decodeName gives it.
inline QString not_utf8_path()
{
  const QByteArray folder = QFile::encodeName(temp_dir()) + "/Pr\xFC"
                                                            "fstand";
  EXPECT_TRUE(QDir().mkpath(QFile::decodeName(folder)));
  return QFile::decodeName(folder + "/z\xE4hler.tvk");
}

}  // namespace wexa_test
