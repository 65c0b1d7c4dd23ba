#pragma once

// What the plain checks share: a group of named cases that prints one line and each failure.

#include <cstdio>
#include <string>
#include <vector>

// A group's cases, each named; a case returns what failed, empty where it passed, and stops at
// its first failure.
class Group
{
public:
    explicit Group(const char *name)
        : m_name(name)
    {
    }

    void add(const std::string &name, const std::string &failure)
    {
        ++m_cases;
        if (!failure.empty())
            m_failures.push_back(name + ": " + failure);
    }

    bool report() const
    {
        for (const std::string &failure : m_failures)
            std::printf("  %s\n", failure.c_str());
        std::printf("%s %s: %d case%s\n", m_failures.empty() ? "PASS" : "FAIL", m_name, m_cases,
            m_cases == 1 ? "" : "s");
        return m_failures.empty();
    }

private:
    const char *m_name;
    int m_cases = 0;
    std::vector<std::string> m_failures;
};

inline std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", value);
    return text;
}
