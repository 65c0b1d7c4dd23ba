#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <utility>
#include <vector>

// The C library's locales for the window tests, made with localedef into a private directory
// that LOCPATH points at, so that nothing is installed on the machine. Only the number settings
// are made, as they are all the window reads, and from a UTF-8 charmap without its ranges of
// ideographs and syllables, which no number setting uses: each locale then takes a tenth of a
// second instead of more than one.
class TestLocales
{
public:
    static constexpr char Needs[]
        = "needs localedef and the C library's locale sources (Debian package locales)";

    TestLocales() { qputenv("LOCPATH", QFile::encodeName(m_dir.path())); }
    ~TestLocales() { qunsetenv("LOCPATH"); }
    TestLocales(const TestLocales &) = delete;
    TestLocales &operator=(const TestLocales &) = delete;

    // Makes "<name>.UTF-8" from the C library's source of each name ("ru_RU").
    void make(const QStringList &names)
    {
        std::vector<Definition> definitions;
        for (const QString &name : names)
            definitions.push_back({ name + QStringLiteral(".UTF-8"),
                "LC_NUMERIC\ncopy \"" + name.toUtf8() + "\"\nEND LC_NUMERIC\n",
                QFile::encodeName(m_dir.filePath(QStringLiteral("UTF-8"))) });
        run(definitions);
    }

    // Makes a locale whose LC_NUMERIC section is given, in the encoding `charmap` names.
    void make(const QString &locale, const QByteArray &numericSection, const QByteArray &charmap)
    {
        run({ { locale, numericSection, charmap } });
    }

    // Makes UTF-8 locales whose decimal separators are given, as the characters' code points
    // in localedef's notation ("<U002C>"), each named by its key.
    void makeSeparators(const std::vector<std::pair<QString, QByteArray>> &separators)
    {
        std::vector<Definition> definitions;
        for (const auto &[locale, separator] : separators)
            definitions.push_back({ locale,
                "LC_NUMERIC\ndecimal_point \"" + separator
                    + "\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n",
                QFile::encodeName(m_dir.filePath(QStringLiteral("UTF-8"))) });
        run(definitions);
    }

    bool has(const QString &locale) const { return m_made.contains(locale); }
    // Asked for but not made.
    bool failed(const QString &locale) const
    {
        return m_asked.contains(locale) && !m_made.contains(locale);
    }

private:
    struct Definition
    {
        QString locale;
        QByteArray numericSection;
        QByteArray charmap;
    };

    // One shell runs localedef for them all at once, each leaving its exit status behind; 1
    // only warns of the categories left out. Every path is absolute: localedef puts a locale
    // named without a slash into the system's archive. (QProcess would do, but its reaping of
    // children upsets memcheck.)
    void run(const std::vector<Definition> &definitions)
    {
        if (!m_dir.isValid())
            return;
        const auto path = [this](const QString &name) {
            return "'" + QFile::encodeName(m_dir.filePath(name)) + "'";
        };
        QByteArray script = "[ -s " + path(QStringLiteral("UTF-8"))
            + " ] || gzip -dc /usr/share/i18n/charmaps/UTF-8.gz | grep -v '>\\.\\.' >"
            + path(QStringLiteral("UTF-8")) + "\n";
        for (const Definition &definition : definitions) {
            m_asked.insert(definition.locale);
            const QString &locale = definition.locale;
            QFile source(m_dir.filePath(locale + QStringLiteral(".source")));
            if (!source.open(QIODevice::WriteOnly) || source.write(definition.numericSection) < 0)
                continue;
            script += "(localedef -c -i " + path(locale + QStringLiteral(".source")) + " -f '"
                + definition.charmap + "' " + path(locale) + " >/dev/null 2>&1; echo $? >"
                + path(locale + QStringLiteral(".status")) + ") &\n";
        }
        script += "wait\n";
        std::system(script.constData());

        for (const Definition &definition : definitions) {
            QFile status(m_dir.filePath(definition.locale + QStringLiteral(".status")));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            bool ok = false;
            const int exitCode = status.readAll().trimmed().toInt(&ok);
            if (ok && exitCode <= 1)
                m_made.insert(definition.locale);
        }
    }

    QTemporaryDir m_dir;
    QSet<QString> m_asked;
    QSet<QString> m_made;
};

// The locale settings as a desktop session passes them on: LANG, and LC_NUMERIC when numbers
// follow another locale. LC_ALL, which would override both, is unset.
inline void setSessionLocale(const QByteArray &lang, const QByteArray &numeric = {})
{
    qunsetenv("LC_ALL");
    qputenv("LANG", lang);
    if (numeric.isEmpty())
        qunsetenv("LC_NUMERIC");
    else
        qputenv("LC_NUMERIC", numeric);
}
