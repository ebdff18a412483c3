/*
 * Builds a FHIR Bundle of type collection from patients and the doses given to them, and writes it
 * as indented JSON. fhirExport reads the selected patient and the doses, and fhirBundle turns them
 * into Patient entries followed by Immunization entries. Each fullUrl is a version 5 UUID named
 * after the resource's type and id. The bundle's own id is derived from the entries, so repeated
 * exports of unchanged data carry the same identifiers. clean normalises every text, and an empty
 * result means the element is omitted.
 */
#include "reports/FhirExport.h"

#include <algorithm>
#include <map>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QUuid>

#include "db/Row.h"

namespace rimo::reports {

using json = nlohmann::ordered_json;

namespace {

// The namespace of this system's name-based UUIDs (chosen once, never to
// change: every fullUrl depends on it).
const QUuid kUuidNamespace(QStringLiteral("34ae442c-aef4-4f3b-8885-7ad2d62469b7"));

// The connection reads every time in Japan time (Asia/Tokyo).
constexpr const char* kJapanOffset = "+09:00";

const char* const kPatientSql = "SELECT \"ID\", \"NAME\", \"KANA\", \"SEX\", \"BIRTH\", \"POSTCD\", \"ADR1\", \"ADR2\","
                                " \"TEL\", \"KEITAI\" FROM \"RIMO\".\"M_KANJA\" WHERE \"ID\" = :ID";

// The caller must pass i < s.size(). The width is set only on a match, to 1 for a half-width blank
// and 3 for the full-width one.
bool isBlankAt(const std::string& s, size_t i, size_t* width)
{
    if (s[i] == ' ') return *width = 1, true;
    if (s.compare(i, 3, "\xE3\x80\x80") == 0) return *width = 3, true; // U+3000 ideographic space
    return false;
}

// A text as FHIR takes it: no control characters (a note keeps its line
// breaks and tabs) and no blanks at either end; FHIR has no empty strings,
// so an empty result means "leave the element out".
std::string clean(const std::string& text, bool multiLine = false)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // U+0080 to U+009F are encoded in UTF-8 as C2 80 to C2 9F, so both bytes are dropped
        // together.
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) { // C1 control
            ++i;
            continue;
        }
        // DEL and the C0 controls are dropped. A multi-line text keeps LF, CR and tab.
        if (c == 0x7F || (c < 0x20 && !(multiLine && (c == '\n' || c == '\r' || c == '\t')))) continue;
        out += char(c);
    }
    size_t width = 0;
    while (!out.empty()) {
        // At the back, width must be 3. A half-width space standing three bytes from the end also
        // matches, with width 1, and must not cut three bytes.
        if (isBlankAt(out, 0, &width))
            out.erase(0, width);
        else if (out.back() == ' ' || out.back() == '\n' || out.back() == '\r' || out.back() == '\t')
            out.pop_back();
        else if (out.size() >= 3 && isBlankAt(out, out.size() - 3, &width) && width == 3)
            out.resize(out.size() - 3);
        else
            break;
    }
    return out;
}

std::string moment(const DateTime& t)
{
    // For example, a date of 2020-04-01 and a clock text of 10:15:00 give
    // "2020-04-01T10:15:00+09:00".
    return t.date.iso() + "T" + clockText(t) + kJapanOffset;
}

// A name as JP Core writes it: the whole name as text with one half-width
// blank between family and given name, the parts split on the first blank
// (half or full width), and the kind of writing (IDE kanji, SYL kana) in
// the name representation extension.
json humanName(const std::string& stored, const char* representation)
{
    const std::string name = clean(stored);
    json out = {{"extension",
                 json::array({{{"url", "http://hl7.org/fhir/StructureDefinition/iso21090-EN-representation"},
                               {"valueCode", representation}}})},
                {"use", "official"}};
    size_t width = 0, at = 0;
    while (at < name.size() && !isBlankAt(name, at, &width)) ++at;
    if (at < name.size()) {
        const std::string family = clean(name.substr(0, at));
        const std::string given = clean(name.substr(at + width));
        out["text"] = family + " " + given;
        out["family"] = family;
        out["given"] = json::array({given});
    } else {
        out["text"] = name;
    }
    return out;
}

json patientResource(const FhirPatient& p)
{
    // The id and identifier come from the patient number. For example, ID 12 gives "patient-12".
    json r = {{"resourceType", "Patient"},
              {"id", "patient-" + std::to_string(p.ID)},
              {"identifier", json::array({{{"system", kFhirPatientIdSystem}, {"value", std::to_string(p.ID)}}})}};
    json names = json::array();
    // A name element is added only when something remains after cleaning. The name array itself is
    // left out when both are empty.
    if (!clean(p.NAME).empty()) names.push_back(humanName(p.NAME, "IDE"));
    if (!clean(p.KANA).empty()) names.push_back(humanName(p.KANA, "SYL"));
    if (!names.empty()) r["name"] = names;
    json telecom = json::array();
    if (const auto tel = clean(p.TEL); !tel.empty())
        telecom.push_back({{"system", "phone"}, {"value", tel}, {"use", "home"}});
    if (const auto keitai = clean(p.KEITAI); !keitai.empty())
        telecom.push_back({{"system", "phone"}, {"value", keitai}, {"use", "mobile"}});
    if (!telecom.empty()) r["telecom"] = telecom;
    // A null SEX maps to unknown, 0 to male, 1 to female, and any other value to unknown.
    r["gender"] = !p.SEX ? "unknown" : *p.SEX == 0 ? "male" : *p.SEX == 1 ? "female" : "unknown";
    if (p.BIRTH) r["birthDate"] = p.BIRTH.iso();
    json address = {{"use", "home"}};
    // The address text without the postal code, which has its own element.
    if (const auto text = clean(clean(p.ADR1) + clean(p.ADR2)); !text.empty()) address["text"] = text;
    if (const auto postcd = clean(p.POSTCD); !postcd.empty()) address["postalCode"] = postcd;
    // "use" is always present, so a size above 1 means text or postalCode was added. An address
    // with neither is omitted.
    if (address.size() > 1) r["address"] = json::array({address});
    return r;
}

// The product's route in the route codes of the base Immunization resource,
// with the Japanese word the screens show as the text.
json route(int code)
{
    struct Route {
        const char* code;
        const char* display;
        const char* text;
    };
    // Only codes 1 to 4 are mapped. Any other code returns null, and the caller then leaves route
    // out.
    static const std::map<int, Route> routes = {{1, {"SQ", "Injection, subcutaneous", "皮下"}},
                                                {2, {"IM", "Injection, intramuscular", "筋肉内"}},
                                                {3, {"PO", "Swallow, oral", "経口"}},
                                                {4, {"TRNSDERM", "Transdermal", "経皮"}}};
    const auto it = routes.find(code);
    if (it == routes.end()) return nullptr;
    return {{"coding",
             json::array({{{"system", "http://terminology.hl7.org/CodeSystem/v3-RouteOfAdministration"},
                           {"code", it->second.code},
                           {"display", it->second.display}}})},
            {"text", it->second.text}};
}

std::string immunizationId(const GivenDose& d)
{
    // A dose with an administration record is named by its record number. Otherwise the name comes
    // from KNO, WCD and RNO, so KNO 5, WCD 3 and RNO 2 give "immunization-dose-5-3-2".
    if (d.RECNO > 0) return "immunization-rec-" + std::to_string(d.RECNO);
    return "immunization-dose-" + std::to_string(d.KNO) + "-" + std::to_string(d.WCD) + "-" + std::to_string(d.RNO);
}

json immunizationResource(const GivenDose& d, const std::string& patientUrl)
{
    json r = {{"resourceType", "Immunization"}, {"id", immunizationId(d)}};
    if (d.RECNO > 0)
        r["identifier"] = json::array({{{"system", kFhirRecordSystem}, {"value", std::to_string(d.RECNO)}}});
    // Cancelled records are exported too, marked as entered in error.
    r["status"] = d.cancelled ? "entered-in-error" : "completed";
    const std::string vaccineName = clean(d.WNAME);
    json coding = {{"system", kFhirVaccineSystem}, {"code", std::to_string(d.WCD)}};
    if (!vaccineName.empty()) coding["display"] = vaccineName;
    json vaccine = {{"coding", json::array({coding})}};
    if (!vaccineName.empty()) vaccine["text"] = vaccineName;
    r["vaccineCode"] = vaccine;
    json patient = {{"reference", patientUrl}, {"type", "Patient"}};
    // The name as the Patient entry writes it (one half-width blank).
    if (!clean(d.NAME).empty()) patient["display"] = humanName(d.NAME, "IDE")["text"];
    r["patient"] = patient;
    r["occurrenceDateTime"] = d.JDTE.iso();
    // recorded is written only for a dose with a record whose RECDTM date is set.
    if (d.recorded && d.RECDTM.date) r["recorded"] = moment(d.RECDTM);
    // A dose marked given before the administration record existed was
    // reported, not recorded here as it was given.
    r["primarySource"] = d.recorded;
    if (const auto maker = clean(d.MAKER); !maker.empty()) r["manufacturer"] = {{"display", maker}};
    if (const auto lot = clean(d.LOTNO); !lot.empty()) r["lotNumber"] = lot;
    if (d.EXPDTE) r["expirationDate"] = d.EXPDTE.iso();
    if (const auto site = clean(d.SITE); !site.empty()) r["site"] = {{"text", site}};
    if (auto way = route(d.ROUTE); !way.is_null()) r["route"] = way;
    // The doctor's name is preferred. DOCID is used only when the name cleans to nothing.
    const std::string doctor = clean(d.DOCNM).empty() ? clean(d.DOCID) : clean(d.DOCNM);
    if (!doctor.empty())
        r["performer"] = json::array({{{"function",
                                        {{"coding",
                                          json::array({{{"system",
                                                         "http://terminology.hl7.org/"
                                                         "CodeSystem/v2-0443"},
                                                        {"code", "AP"},
                                                        {"display", "Administering Provider"}}})}}},
                                       {"actor", {{"display", doctor}}}}});
    json notes = json::array();
    if (const auto biko = clean(d.BIKO, true); !biko.empty()) notes.push_back({{"text", biko}});
    // This fixed note marks a dose that has no administration record.
    if (!d.recorded) notes.push_back({{"text", "接種記録の導入前に実施済みとされた接種です。実施日は予定日です。"}});
    if (d.cancelled)
        notes.push_back(
            {{"text",
              "この接種記録は取り消されました" + (d.CANDTM.date ? "（" + moment(d.CANDTM) + "）" : "") + "。"}});
    if (!notes.empty()) r["note"] = notes;
    json dose = json::object();
    // FHIR's positiveInt starts at 1, so a dose number of 0 or below goes as a string. For
    // example, RNO 0 gives "0".
    if (d.RNO > 0)
        dose["doseNumberPositiveInt"] = d.RNO;
    else
        dose["doseNumberString"] = std::to_string(d.RNO);
    r["protocolApplied"] = json::array({dose});
    return r;
}

FhirPatient patientOfDose(const GivenDose& d)
{
    // The positional initialisers follow the member order of FhirPatient: ID, the seven texts,
    // SEX, BIRTH.
    return FhirPatient{d.ID, d.NAME, d.KANA, d.POSTCD, d.ADR1, d.ADR2, d.TEL, d.KEITAI, d.SEX, d.BIRTH};
}

} // namespace

std::string fhirUuid(const std::string& name)
{
    // Version 5 is deterministic: the same name in the same namespace always gives the same UUID.
    return QUuid::createUuidV5(kUuidNamespace, QByteArray::fromStdString(name))
        .toString(QUuid::WithoutBraces)
        .toStdString();
}

std::string fhirTimestampNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Converting to the current UTC offset makes the ISO text end in that offset, such as
    // "+09:00", instead of a bare local time.
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

std::string fhirText(const json& bundle)
{
    // The output is indented by two spaces, keeps non-ASCII text as UTF-8, and ends with a
    // newline. The replace handler substitutes U+FFFD for invalid UTF-8 instead of throwing.
    return bundle.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool writeFhirFile(const json& bundle, const std::string& file, std::string* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why.toStdString();
        return false;
    };
    QFile out(QString::fromStdString(file));
    // The owner-only permissions take effect only when this call creates the file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(out.errorString());
    const std::string text = fhirText(bundle);
    if (out.write(text.data(), qint64(text.size())) != qint64(text.size())) return fail(out.errorString());
    out.close();
    if (out.error() != QFileDevice::NoError) return fail(out.errorString());
    return true;
}

std::optional<FhirPatient> fhirPatient(db::Database& db, int id)
{
    db::Params p;
    p.set("ID", id);
    const auto rows = db.exec(kPatientSql, p);
    // An unknown number gives nullopt. Only the first row is read.
    if (rows.empty()) return std::nullopt;
    const auto& row = rows[0];
    FhirPatient out;
    out.ID = db::intOf(db::col(row, "ID"));
    out.NAME = db::textOf(db::col(row, "NAME"));
    out.KANA = db::textOf(db::col(row, "KANA"));
    out.SEX = db::optIntOf(db::col(row, "SEX"));
    out.BIRTH = db::dateOf(db::col(row, "BIRTH"));
    out.POSTCD = db::textOf(db::col(row, "POSTCD"));
    out.ADR1 = db::textOf(db::col(row, "ADR1"));
    out.ADR2 = db::textOf(db::col(row, "ADR2"));
    out.TEL = db::textOf(db::col(row, "TEL"));
    out.KEITAI = db::textOf(db::col(row, "KEITAI"));
    return out;
}

json fhirBundle(std::vector<FhirPatient> patients, const std::vector<GivenDose>& doses, const std::string& timestamp)
{
    // Each patient once, those of the doses in number order after the ones
    // given; a dose carries its patient's master columns (empty for a
    // patient deleted from the master).
    const auto given = static_cast<std::ptrdiff_t>(patients.size());
    // A patient missing from the list is added from the first dose that names them. Later doses of
    // that patient find them and add nothing.
    for (const GivenDose& d : doses)
        if (std::none_of(patients.begin(), patients.end(), [&](const FhirPatient& p) { return p.ID == d.ID; }))
            patients.push_back(patientOfDose(d));
    std::sort(patients.begin() + given, patients.end(),
              [](const FhirPatient& a, const FhirPatient& b) { return a.ID < b.ID; });

    json entries = json::array();
    // Every dose's patient was added above, so the at() below always finds a URL.
    std::map<int, std::string> patientUrls;
    for (const FhirPatient& p : patients) {
        json resource = patientResource(p);
        // For example, patient 12 is named "Patient/patient-12".
        const std::string url = "urn:uuid:" + fhirUuid("Patient/" + resource["id"].get<std::string>());
        patientUrls[p.ID] = url;
        entries.push_back({{"fullUrl", url}, {"resource", std::move(resource)}});
    }
    for (const GivenDose& d : doses) {
        json resource = immunizationResource(d, patientUrls.at(d.ID));
        const std::string url = "urn:uuid:" + fhirUuid("Immunization/" + resource["id"].get<std::string>());
        entries.push_back({{"fullUrl", url}, {"resource", std::move(resource)}});
    }
    // The bundle is named after its content: the same data gives the same
    // identifier, any change a new one.
    const std::string id = fhirUuid("Bundle/" + entries.dump());
    json bundle = {{"resourceType", "Bundle"},
                   {"id", id},
                   {"identifier", {{"system", "urn:ietf:rfc:3986"}, {"value", "urn:uuid:" + id}}},
                   {"type", "collection"},
                   {"timestamp", timestamp}};
    // With neither patients nor doses, the entry element is left out.
    if (!entries.empty()) bundle["entry"] = std::move(entries);
    return bundle;
}

std::optional<json> fhirExport(db::Database& db, const FhirSelection& selection, const std::string& timestamp)
{
    std::vector<FhirPatient> patients;
    // A missing patient returns nullopt before any dose is read.
    if (selection.ID) {
        auto patient = fhirPatient(db, *selection.ID);
        if (!patient) return std::nullopt;
        patients.push_back(std::move(*patient));
    }
    GivenDoseFilter filter;
    filter.ID = selection.ID;
    filter.from = selection.from;
    filter.to = selection.to;
    // Cancelled doses are read so that they appear as entered in error.
    filter.includeCancelled = true;
    const auto doses = givenDoses(db, filter);
    return fhirBundle(std::move(patients), doses, timestamp);
}

} // namespace rimo::reports
