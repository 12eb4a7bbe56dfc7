/*
 * Checks UrlReference::resolve, which combines a base address and a reference into the target
 * address, against tables of expected results. Each table goes through expectResolved with one
 * base. A mismatch names the reference and the base, and the remaining cases still run.
 */
#include <UrlReference.h>

#include <gtest/gtest.h>

namespace
{
    // A reference to resolve, and the exact address that resolve must return for it against the
    // table's base.
    struct Case
    {
        const char* reference;
        const char* target;
    };

    // EXPECT_EQ, unlike ASSERT_EQ, does not stop at the first mismatch, so one run lists every
    // failing case in a table.
    void expectResolved (const char* base, std::initializer_list<Case> cases)
    {
        for (const auto& c : cases)
            EXPECT_EQ (UrlReference::resolve (base, c.reference), c.target) << "\"" << c.reference << "\" from " << base;
    }
}

// The examples of RFC 3986 section 5.4, normal and abnormal.
TEST (UrlReference, TheExamplesOfTheStandard)
{
    expectResolved ("http://a/b/c/d;p?q", {
        { "g:h", "g:h" },
        { "g", "http://a/b/c/g" },
        { "./g", "http://a/b/c/g" },
        { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" },
        { "//g", "http://g" },
        { "?y", "http://a/b/c/d;p?y" },
        { "g?y", "http://a/b/c/g?y" },
        { "#s", "http://a/b/c/d;p?q#s" },
        { "g#s", "http://a/b/c/g#s" },
        { "g?y#s", "http://a/b/c/g?y#s" },
        { ";x", "http://a/b/c/;x" },
        { "g;x", "http://a/b/c/g;x" },
        { "g;x?y#s", "http://a/b/c/g;x?y#s" },
        { "", "http://a/b/c/d;p?q" },
        { ".", "http://a/b/c/" },
        { "./", "http://a/b/c/" },
        { "..", "http://a/b/" },
        { "../", "http://a/b/" },
        { "../g", "http://a/b/g" },
        { "../..", "http://a/" },
        { "../../", "http://a/" },
        { "../../g", "http://a/g" },

        { "../../../g", "http://a/g" },
        { "../../../../g", "http://a/g" },
        { "/./g", "http://a/g" },
        { "/../g", "http://a/g" },
        { "g.", "http://a/b/c/g." },
        { ".g", "http://a/b/c/.g" },
        { "g..", "http://a/b/c/g.." },
        { "..g", "http://a/b/c/..g" },
        { "./../g", "http://a/b/g" },
        { "./g/.", "http://a/b/c/g/" },
        { "g/./h", "http://a/b/c/g/h" },
        { "g/../h", "http://a/b/c/h" },
        { "g;x=1/./y", "http://a/b/c/g;x=1/y" },
        { "g;x=1/../y", "http://a/b/c/y" },
        { "g?y/./x", "http://a/b/c/g?y/./x" },
        { "g?y/../x", "http://a/b/c/g?y/../x" },
        { "g#s/./x", "http://a/b/c/g#s/./x" },
        { "g#s/../x", "http://a/b/c/g#s/../x" },
        { "http:g", "http:g" },
    });
}

// What a redirect of the app-info service or of a download host may say.
TEST (UrlReference, LocationsOfRedirects)
{
    // Worked example for "../x". The base path /app-info/public/index.php loses its last segment
    // to give /app-info/public/, and ".." climbs to /app-info/. A scheme-relative "//cdn…" takes
    // the base's https. An absolute reference keeps its own case and port, and only its dot
    // segments are removed.
    expectResolved ("https://appinfo.example.com/app-info/public/index.php?s=/getProductByID/1", {
        { "?moved=1", "https://appinfo.example.com/app-info/public/index.php?moved=1" },
        { "next/file.json", "https://appinfo.example.com/app-info/public/next/file.json" },
        { "../x", "https://appinfo.example.com/app-info/x" },
        { "/moved?from=http://host/", "https://appinfo.example.com/moved?from=http://host/" },
        { "moved?to=https://evil.example.org/", "https://appinfo.example.com/app-info/public/moved?to=https://evil.example.org/" },
        { "//cdn.example.net/IR.zip", "https://cdn.example.net/IR.zip" },
        { "HTTP://Other.example.com:8080/a/../b", "HTTP://Other.example.com:8080/b" },
        { "next.json#part", "https://appinfo.example.com/app-info/public/next.json#part" },
    });

    // A base without a path, and one that ends in a folder.
    expectResolved ("http://127.0.0.1:8080", { { "file.json", "http://127.0.0.1:8080/file.json" }, { "?q", "http://127.0.0.1:8080?q" } });
    // A base without a path gains "/" before a file name, but "?q" attaches to the empty path with
    // no slash. A base ending in "/" keeps that folder, and ".." climbs from it to the root.
    expectResolved ("http://127.0.0.1:8080/fw/", { { "IR.zip", "http://127.0.0.1:8080/fw/IR.zip" }, { "..", "http://127.0.0.1:8080/" } });
}
