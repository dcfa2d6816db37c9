// Build-time tool: Brotli-compresses every file of the built page and writes the C++ source of a
// WebAssetTable (perfect-hash file map, script hash of the module bundle, empty page hashes).
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/generator/phf_builder.h"
#include "common/result.h"
#include "common/siphash.h"

namespace fs = std::filesystem;
using tavrinel::fail;
using tavrinel::Result;
using tavrinel::Status;

namespace {

constexpr int kBrotliQuality = 11;
constexpr int kBrotliWindowBits = 22;
// Bumped whenever the emitted source changes shape, so stale outputs are regenerated.
constexpr std::string_view kFormatVersion = "web-asset-table-1";

struct PageFile {
    std::string key;
    std::string bytes;
};

Result<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail("cannot read " + path.string());
    std::ostringstream content;
    content << in.rdbuf();
    if (!in.good() && !in.eof())
        return fail("cannot read " + path.string());
    return content.str();
}

Result<std::vector<PageFile>> collect_files(const fs::path& dist) {
    std::error_code error;
    if (!fs::is_directory(dist, error))
        return fail("not a folder: " + dist.string());
    std::vector<PageFile> files;
    for (fs::recursive_directory_iterator it(dist, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        TAVRINEL_TRY(std::string bytes, read_file(it->path()));
        files.push_back({"/" + fs::relative(it->path(), dist).generic_string(), std::move(bytes)});
    }
    if (error)
        return fail("cannot list " + dist.string() + ": " + error.message());
    std::sort(files.begin(), files.end(),
              [](const PageFile& a, const PageFile& b) { return a.key < b.key; });
    return files;
}

Result<std::string> brotli_compress(const std::string& input) {
    size_t size = BrotliEncoderMaxCompressedSize(input.size());
    if (size == 0)
        size = input.size() + 1024;
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(kBrotliQuality, kBrotliWindowBits, BROTLI_MODE_GENERIC, input.size(),
                               reinterpret_cast<const uint8_t*>(input.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data()))) {
        return fail("Brotli compression failed");
    }
    out.resize(size);
    return out;
}

// "'sha256-" + Base64 of the SHA-256 digest + "'".
std::string script_hash_source(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &digest_size, EVP_sha256(), nullptr);
    unsigned char base64[64];
    const int length = EVP_EncodeBlock(base64, digest, static_cast<int>(digest_size));
    return "'sha256-" +
           std::string(reinterpret_cast<char*>(base64), static_cast<std::size_t>(length)) + "'";
}

// The key of the shell's module script ("<script type="module" src="...">"), if any.
std::string module_script_key(const std::vector<PageFile>& files) {
    const auto shell = std::find_if(files.begin(), files.end(),
                                    [](const PageFile& f) { return f.key == "/index.html"; });
    if (shell == files.end())
        return {};
    static const std::regex kTag(R"(<script\b[^>]*>)", std::regex::icase);
    static const std::regex kModule(R"(\btype\s*=\s*["']module["'])", std::regex::icase);
    static const std::regex kSrc(R"(\bsrc\s*=\s*["']([^"']+)["'])", std::regex::icase);
    for (std::sregex_iterator it(shell->bytes.begin(), shell->bytes.end(), kTag), end; it != end;
         ++it) {
        const std::string tag = it->str();
        std::smatch src;
        if (!std::regex_search(tag, kModule) || !std::regex_search(tag, src, kSrc))
            continue;
        std::string key = src[1].str();
        if (key.starts_with("./"))
            key.erase(0, 1);
        if (!key.starts_with('/'))
            key.insert(key.begin(), '/');
        return key;
    }
    return {};
}

std::string fingerprint_line(const std::vector<PageFile>& files, const std::string& function) {
    std::string stream(kFormatVersion);
    stream += '\xff';
    stream += function;
    for (const PageFile& file : files) {
        stream += '\xff' + file.key + '\xff' + std::to_string(file.bytes.size()) + '\xff';
        stream += file.bytes;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(tavrinel::siphash13_64(
                      0, 0, {reinterpret_cast<const uint8_t*>(stream.data()), stream.size()})));
    return std::string("// fingerprint ") + hex;
}

std::string escape_literal(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string hex_u64(uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%016llxULL", static_cast<unsigned long long>(value));
    return buffer;
}

Result<std::string> emit_source(const std::vector<PageFile>& files, const std::string& function,
                                const std::string& fingerprint) {
    std::vector<std::string> keys;
    keys.reserve(files.size());
    for (const PageFile& file : files)
        keys.push_back(file.key);
    TAVRINEL_TRY(tavrinel::app::PhfLayout layout, tavrinel::app::build_phf_layout(keys));

    std::ostringstream out;
    out << "// Generated by generate_web_asset_table from the built page: do not edit.\n"
        << fingerprint << "\n"
        << "#include \"app/web_asset_table.h\"\n\nnamespace tavrinel::app {\nnamespace {\n\n";
    for (size_t slot = 0; slot < layout.slot_keys.size(); ++slot) {
        TAVRINEL_TRY(std::string compressed, brotli_compress(files[layout.slot_keys[slot]].bytes));
        out << "// " << files[layout.slot_keys[slot]].key << "\nconstexpr unsigned char kFile"
            << slot << "[] = {";
        for (size_t i = 0; i < compressed.size(); ++i) {
            out << (i % 20 == 0 ? "\n    " : " ")
                << static_cast<unsigned>(static_cast<unsigned char>(compressed[i])) << ',';
        }
        out << "\n};\n\n";
    }
    const bool has_files = !layout.slot_keys.empty();
    if (has_files) {
        out << "constexpr PerfectHashMap<AssetBytes>::Entry kFiles[] = {\n";
        for (size_t slot = 0; slot < layout.slot_keys.size(); ++slot) {
            out << "    {\"" << escape_literal(files[layout.slot_keys[slot]].key) << "\", kFile"
                << slot << "},\n";
        }
        out << "};\n\nconstexpr PhfDisplacement kFileDisplacements[] = {\n";
        for (const auto& d : layout.displacements)
            out << "    {" << d.d1 << ", " << d.d2 << "},\n";
        out << "};\n\n";
    }
    const std::string script_key = module_script_key(files);
    const auto script = std::find_if(files.begin(), files.end(),
                                     [&](const PageFile& f) { return f.key == script_key; });
    const bool has_script_hash = script != files.end();
    if (has_script_hash) {
        out << "constexpr std::string_view kScriptHashes[] = {\""
            << script_hash_source(script->bytes) << "\"};\n\n";
    }
    out << "const WebAssetTable kTable{\n"
        << "    PerfectHashMap<AssetBytes>{" << hex_u64(layout.hash_key) << ", "
        << (has_files ? "kFileDisplacements, kFiles" : "{}, {}") << "},\n"
        << "    " << (has_script_hash ? "kScriptHashes" : "ScriptHashList{}") << ",\n"
        << "    PerfectHashMap<ScriptHashList>{},\n};\n\n"
        << "}  // namespace\n\nconst WebAssetTable& " << function << "() { return kTable; }\n\n"
        << "}  // namespace tavrinel::app\n";
    return out.str();
}

std::string first_line_after_header(const fs::path& output) {
    std::ifstream in(output);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    return line;
}

Status write_if_changed(const fs::path& output, const std::vector<PageFile>& files,
                        const std::string& function) {
    const std::string fingerprint = fingerprint_line(files, function);
    if (fs::exists(output) && first_line_after_header(output) == fingerprint)
        return {};
    TAVRINEL_TRY(std::string source, emit_source(files, function, fingerprint));
    const fs::path temporary = output.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << source;
        if (!out.flush())
            return fail("cannot write " + temporary.string());
    }
    std::error_code error;
    fs::rename(temporary, output, error);
    if (error)
        return fail("cannot replace " + output.string() + ": " + error.message());
    return {};
}

}  // namespace

namespace {

int generate(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: generate_web_asset_table DIST_FOLDER OUTPUT_CPP FUNCTION_NAME\n";
        return 2;
    }
    auto files = collect_files(argv[1]);
    if (!files) {
        std::cerr << "generate_web_asset_table: " << files.error() << "\n";
        return 1;
    }
    const Status written = write_if_changed(argv[2], *files, argv[3]);
    if (!written) {
        std::cerr << "generate_web_asset_table: " << written.error() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// generate_web_asset_table DIST_FOLDER OUTPUT_CPP FUNCTION_NAME
int main(int argc, char** argv) {
    try {
        return generate(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "generate_web_asset_table: " << error.what() << "\n";
        return 1;
    }
}
