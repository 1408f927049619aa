/*
 * Parses JSON under a nesting limit and renders values as short text. For reading, parseJson feeds
 * the library's event parser into BoundedBuilder, which counts open containers and hands accepted
 * events on to the library's tree builder. For showing, shortJson lets put write until the limit
 * is passed, and cut then trims the result. The two paths share no state.
 */
#include "codec/json_read.h"

namespace codec {

using nlohmann::json;

namespace {

// The library's own tree builder behind a depth count: parsing stops at the first container
// that would go past the limit.
class BoundedBuilder {
public:
    // dom_ writes straight into result, which must outlive the builder. The false turns exceptions
    // off, so errors are recorded and read through failed().
    BoundedBuilder(json& result, std::size_t maxDepth) : dom_(result, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool key(json::string_t& v) { return dom_.key(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& last, const Exception& e) {
        return dom_.parse_error(position, last, e);
    }

    [[nodiscard]] bool tooDeep() const { return tooDeep_; }
    [[nodiscard]] bool failed() const { return dom_.is_errored(); }

private:
    // Counts the container before the tree builder sees it. With maxDepth 2, "[[1]]" passes, while
    // the third "[" of "[[[1]]]" makes depth_ 3 and the false returned stops the parse. Each end
    // event must take one off again, or siblings would add up as if nested.
    bool enter() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

// The dots come on top of the limit: with maxBytes 40 the result can be 43 bytes.
void cut(std::string& out, std::size_t maxBytes) {
    if (out.size() > maxBytes) out = out.substr(0, maxBytes) + "...";
}

// Writes at most a little past `limit` bytes; each level writes a bracket first, so the
// recursion is no deeper than the limit.
void put(const json& v, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    const auto text = [&](const std::string& s) {
        // A comma may have pushed out one byte past the limit; room is then 0 rather than a huge
        // wrapped number. The replace handler is needed because the cut may split a UTF-8
        // character, on which strict dumping would throw.
        const std::size_t room = limit - out.size() + 1;
        out += json(s.size() > room ? s.substr(0, room) : s).dump(-1, ' ', false, json::error_handler_t::replace);
    };
    switch (v.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
                if (!first) out += ',';
                first = false;
                text(it.key());
                out += ':';
                put(it.value(), out, limit);
            }
            out += '}';
            return;
        }
        case json::value_t::array: {
            out += '[';
            bool first = true;
            // With limit 4, [1,2,3] becomes "[1,2,]" here, and cut turns that into "[1,2...".
            for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
                if (!first) out += ',';
                first = false;
                put(*it, out, limit);
            }
            out += ']';
            return;
        }
        case json::value_t::string:
            text(v.get_ref<const std::string&>());
            return;
        default:
            out += v.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

}  // namespace

json parseJson(std::string_view text, std::size_t maxDepth) {
    json result;
    BoundedBuilder builder(result, maxDepth);
    const bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
    // A failed parse can leave a half-built tree in result, so a fresh discarded value goes back
    // instead.
    if (!ok || builder.tooDeep() || builder.failed()) return json(json::value_t::discarded);
    return result;
}

std::string shortJson(const json& value, std::size_t maxBytes) {
    std::string out;
    put(value, out, maxBytes);
    cut(out, maxBytes);
    return out;
}

}  // namespace codec
