#pragma once

#include <nlohmann/json.hpp>

#include <string>

// A name from the machine (an interface's, a folder's) in the filter's JSON documents, which
// hold only UTF-8 while Linux lets a name be almost any bytes: valid text as a string, any
// other name as {"bytes": "<hex>"}, so that a name read back is the same bytes and the
// document can always be written.
class JsonName {
public:
    static nlohmann::ordered_json From(const std::string& name);
    // False when `value` is neither form.
    static bool To(const nlohmann::json& value, std::string& name);
};
