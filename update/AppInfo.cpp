/*
 * Checks the addresses the update code may contact and reads the app-info service's JSON reply.
 * splitAddress splits a URL into a lower-cased scheme, a host and the rest, and refuses any text
 * it cannot read strictly. isSafeTransport and isSafeOnHosts build on it: HTTPS is accepted for
 * any host, plain HTTP only for a loopback host, and the host must be on a list drawn from
 * ServiceSettings. read walks the "software" and "firmware" arrays into Records, and readReply
 * turns any exception thrown during that walk into an empty optional.
 */
#include "AppInfo.h"

#include <JsonValue.h>

#include <stdexcept>

namespace
{
    // Appended to the base after its trailing slashes are removed; the product number follows the
    // final slash.
    constexpr const char* requestPath = "/app-info/public/index.php?s=/getProductByID/";

    struct Address
    {
        juce::String scheme, host, rest;
    };

    // scheme://host[:port][/...]: nothing for a user part, a blank, a control
    // character, a backslash or a scheme other than http and https.
    std::optional<Address> splitAddress (const juce::String& url)
    {
        for (auto c : url)
            if (c <= ' ' || c == 0x7f || c == '\\')
                return std::nullopt;

        const auto scheme = url.upToFirstOccurrenceOf ("://", false, false).toLowerCase();

        if (scheme != "https" && scheme != "http")
            return std::nullopt;

        const auto afterScheme = url.fromFirstOccurrenceOf ("://", false, false);
        // The authority ends at the first '/', '?' or '#'. With none of these, the whole remainder
        // is the authority and `rest` stays empty.
        const auto end = afterScheme.indexOfAnyOf ("/?#");
        const auto authority = end < 0 ? afterScheme : afterScheme.substring (0, end);

        if (authority.isEmpty() || authority.containsChar ('@'))
            return std::nullopt;

        juce::String host = authority;

        // A bracketed IPv6 host keeps its brackets, so its colons are not read as a port:
        // "[::1]:80" gives host "[::1]" and port ":80".
        if (authority.startsWithChar ('['))
        {
            host = authority.upToFirstOccurrenceOf ("]", true, false);

            if (! host.endsWithChar (']'))
                return std::nullopt;
        }
        else if (authority.containsChar (':'))
        {
            host = authority.upToFirstOccurrenceOf (":", false, false);
        }

        // Whatever follows the host must be a port. For "a.b:8443" the host is "a.b" and this is
        // ":8443": a colon and one to five digits, so a length of 2 to 6.
        const auto port = authority.substring (host.length());

        if (port.isNotEmpty() && (! port.startsWithChar (':') || ! port.substring (1).containsOnly ("0123456789")
                                  || port.length() < 2 || port.length() > 6))
            return std::nullopt;

        if (host.isEmpty() || host == "[]")
            return std::nullopt;

        return Address { scheme, host.toLowerCase(), end < 0 ? juce::String() : afterScheme.substring (end) };
    }

    bool isLoopback (const juce::String& host)
    {
        if (host == "localhost" || host == "[::1]")
            return true;

        juce::StringArray parts;
        parts.addTokens (host, ".", {});

        if (parts.size() != 4 || parts[0] != "127")
            return false;

        for (const auto& p : parts)
            if (p.isEmpty() || p.length() > 3 || ! p.containsOnly ("0123456789") || p.getIntValue() > 255)
                return false;

        return true;
    }

    bool isSafeTransport (const Address& a)
    {
        return a.scheme == "https" || isLoopback (a.host);
    }

    bool isSafeOnHosts (const juce::String& url, const juce::StringArray& hosts)
    {
        const auto address = splitAddress (url);

        if (! address || ! isSafeTransport (*address))
            return false;

        for (const auto& h : hosts)
            if (h.equalsIgnoreCase (address->host))
                return true;

        return false;
    }

    juce::String textOf (JsonValue& value)
    {
        std::string text;
        value.toString (text);
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    struct FieldTexts
    {
        juce::String version, fileUrl, lowest, highest, description;

        SoftwareInfo record() const { return { version, lowest, highest, fileUrl, description }; }
    };

    AppInfo::Records read (const std::string& text, const juce::String& versionToMatch)
    {
        JsonValue root;
        JsonValue::parse (root, text.data(), text.size());

        if (root.getType() != JsonType::Object)
            throw std::logic_error ("the reply is no object");

        auto& data = root["data"];
        data.asObject();

        AppInfo::Records records;
        // Declared outside the loop, so an entry that lacks a member keeps the value an earlier
        // entry set.
        FieldTexts fields;
        auto& software = data["software"].asArray();

        for (size_t i = 0; i < software.size(); ++i)
        {
            for (auto& [key, value] : software[i].asObject())
            {
                const auto valueText = textOf (value);

                if (key == "version")           fields.version = valueText;
                else if (key == "file_url")     fields.fileUrl = valueText;
                else if (key == "min_fmwr_ver") fields.lowest = valueText;
                else if (key == "max_fmwr_ver") fields.highest = valueText;
                else if (key == "desc")         fields.description = valueText;

                // Any member's text can match, not only "version". The snapshot holds only the
                // members read so far in this entry, plus whatever earlier entries left in
                // `fields`.
                if (valueText == versionToMatch)
                    records.currentApp = fields.record();

                // Taken again after each member of the last entry, so the final snapshot holds all
                // of that entry's members.
                if (i + 1 == software.size())
                    records.newestApp = fields.record();
            }
        }

        auto& firmware = data["firmware"].asArray();

        // Only the last firmware entry is read; an empty array leaves newestFirmware empty.
        if (! firmware.empty())
        {
            for (auto& [key, value] : firmware.back().asObject())
            {
                if (key == "version")       records.newestFirmware.version = textOf (value);
                else if (key == "file_url") records.newestFirmware.fileUrl = textOf (value);
                else if (key == "desc")     records.newestFirmware.description = textOf (value);
            }
        }

        return records;
    }
}

namespace AppInfo
{
    std::optional<Records> readReply (const std::string& text, const juce::String& versionToMatch)
    {
        // Any std::exception from parsing or reading gives nullopt, including read's own
        // logic_error for a reply that is not an object.
        try
        {
            return read (text, versionToMatch);
        }
        catch (const std::exception&)
        {
            return std::nullopt;
        }
    }

    juce::String requestAddress (DeviceType type, const ServiceSettings& settings)
    {
        // A type that is neither IR nor AC gets no product number, and so an empty address.
        const char* productId = DeviceTypes::isIr (type) ? "1" : DeviceTypes::isAc (type) ? "2" : nullptr;
        auto base = settings.appInfoBase;

        while (base.endsWithChar ('/'))
            base = base.dropLastCharacters (1);

        const auto address = splitAddress (base);

        if (productId == nullptr || ! address || ! isSafeTransport (*address) || address->rest.isNotEmpty())
            return {};

        return base + requestPath + productId;
    }

    bool isPlainVersion (const juce::String& version)
    {
        juce::StringArray parts;
        parts.addTokens (version, ".", {});

        // Rejects "1.2." and anything with more than four parts; the loop then rejects non-digits,
        // as in "1.2a".
        if (parts.isEmpty() || parts.size() > 4 || version.endsWithChar ('.'))
            return false;

        for (const auto& p : parts)
            if (p.isEmpty() || p.length() > 4 || ! p.containsOnly ("0123456789"))
                return false;

        return true;
    }

    bool isAllowedDownload (const juce::String& url, const ServiceSettings& settings)
    {
        // The app-info host is added to the configured download hosts. If the base does not split,
        // only the download hosts count.
        juce::StringArray hosts (settings.downloadHosts);

        if (auto service = splitAddress (settings.appInfoBase))
            hosts.add (service->host);

        return isSafeOnHosts (url, hosts);
    }

    bool isServiceAddress (const juce::String& url, const ServiceSettings& settings)
    {
        const auto service = splitAddress (settings.appInfoBase);
        return service && isSafeOnHosts (url, juce::StringArray (service->host));
    }
}
