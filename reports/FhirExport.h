#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Date.h"
#include "db/Database.h"
#include "reports/GivenDoses.h"

namespace rimo::reports {

// The URIs this system names its own codes and numbers with. The clinic has
// no registered namespace of its own in the database (no medical institution
// code), so the systems are local to this program: ".invalid" names no real
// host and cannot clash with anybody else's system.
inline constexpr const char* kFhirPatientIdSystem = "http://rimo.invalid/fhir/patient-id";
inline constexpr const char* kFhirVaccineSystem = "http://rimo.invalid/fhir/vaccine-code";
inline constexpr const char* kFhirRecordSystem = "http://rimo.invalid/fhir/administration-record";

// One patient of M_KANJA, as the export writes it.
struct FhirPatient {
    int ID = 0;
    std::string NAME, KANA, POSTCD, ADR1, ADR2, TEL, KEITAI;
    std::optional<int> SEX;
    Date BIRTH;
};

// What to export: one patient (every dose of theirs), or the doses given in
// a period (from and to inclusive) with every patient who had one.
struct FhirSelection {
    std::optional<int> ID;
    Date from, to;
};

// The stored patient, or nullopt when the number names nobody.
std::optional<FhirPatient> fhirPatient(db::Database& db, int id);

// The bundle of a selection: the doses given (cancelled records included,
// as entered in error), each patient once. Nullopt when a patient was asked
// for who does not exist. `timestamp` is the moment of the export
// ("yyyy-mm-ddThh:mm:ss+09:00"); nothing else depends on when it runs.
// Throws what the database throws.
std::optional<nlohmann::ordered_json> fhirExport(db::Database& db, const FhirSelection& selection,
                                                 const std::string& timestamp);

// The bundle itself, from rows already read: `patients` in the order given,
// then the other patients of the doses (from the dose's own columns) by
// number, then one Immunization per dose in the order of `doses`.
nlohmann::ordered_json fhirBundle(std::vector<FhirPatient> patients, const std::vector<GivenDose>& doses,
                                  const std::string& timestamp);

// The moment of an export, "yyyy-mm-ddThh:mm:ss+09:00" in the
// workstation's own time zone.
std::string fhirTimestampNow();

// The bundle as written to a file and to standard output: indented UTF-8.
std::string fhirText(const nlohmann::ordered_json& bundle);

// Writes the bundle to `file`. It names patients: a new file is readable by
// its owner only; an existing file is overwritten and keeps its mode (a
// clinic that shares its files gives them the mode it wants). False with
// the reason in `error` when the file cannot be written.
bool writeFhirFile(const nlohmann::ordered_json& bundle, const std::string& file, std::string* error);

// A name-based (version 5) UUID in this system's own namespace, so that the
// same resource gets the same "urn:uuid:" in every export.
std::string fhirUuid(const std::string& name);

} // namespace rimo::reports
