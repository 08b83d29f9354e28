/*
 * Maps the model's enums to and from their JSON texts, compares model values with Unicode-aware
 * text equality, computes task progress, and decodes and encodes the project wrapper, the
 * interview state and the chat history list. Decoding parses bytes into a json::Node tree; a
 * Decoder then walks it key by key in a fixed order and stops at the first problem, keeping its
 * message with a path such as "project.milestones[0].tasks[2].status". Encoding uses a Writer that
 * appends compact JSON and decides where commas go. The encoder writes the same key names and enum
 * texts that the decoder reads back.
 */
#include "model/ProjectModel.h"

#include "model/StrictJson.h"

#include <QDateTime>
#include <QVariant>

namespace orva {

// ---------------------------------------------------------------------------
// Vocabularies

namespace {

// Each text's position in its table is the enum value it stands for, so table order must follow
// the enum declarations: toString indexes by the value, and fromTexts returns the index. For
// example, "completed" is TaskStatus 2.
const char* const kTaskStatusTexts[] = {"planned", "inProgress", "completed", "onHold"};
const char* const kTestStatusTexts[] = {"ready", "pending", "checking", "checked", "excluded"};
const char* const kMilestoneTypeTexts[] = {"setupAndModeling", "featureImplementation", "uiImplementation"};
const char* const kInterviewStatusTexts[] = {"in_progress", "completed"};

// A linear, exact, case-sensitive match; unknown or empty text gives nullopt.
template <typename E, std::size_t N>
std::optional<E> fromTexts(const char* const (&texts)[N], const QString& text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(texts[i]))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// The array is used only for its length; the result holds the values 0..N-1 in table order.
template <typename E, std::size_t N>
QList<E> allOf(const char* const (&)[N])
{
    QList<E> all;
    for (std::size_t i = 0; i < N; ++i)
        all.append(static_cast<E>(i));
    return all;
}

} // namespace

// The tables are indexed directly by the enum value, so the value must be one of the declared
// enumerators.
QString toString(TaskStatus status) { return QLatin1String(kTaskStatusTexts[static_cast<int>(status)]); }
QString toString(TestStatus status) { return QLatin1String(kTestStatusTexts[static_cast<int>(status)]); }
QString toString(MilestoneType type) { return QLatin1String(kMilestoneTypeTexts[static_cast<int>(type)]); }

std::optional<TaskStatus> taskStatusFromString(const QString& text) { return fromTexts<TaskStatus>(kTaskStatusTexts, text); }
std::optional<TestStatus> testStatusFromString(const QString& text) { return fromTexts<TestStatus>(kTestStatusTexts, text); }
std::optional<MilestoneType> milestoneTypeFromString(const QString& text)
{
    return fromTexts<MilestoneType>(kMilestoneTypeTexts, text);
}

QList<TaskStatus> allTaskStatuses() { return allOf<TaskStatus>(kTaskStatusTexts); }
QList<TestStatus> allTestStatuses() { return allOf<TestStatus>(kTestStatusTexts); }
QList<MilestoneType> allMilestoneTypes() { return allOf<MilestoneType>(kMilestoneTypeTexts); }

QString InterviewState::toString(Status status)
{
    return QLatin1String(kInterviewStatusTexts[static_cast<int>(status)]);
}

std::optional<InterviewState::Status> InterviewState::statusFromString(const QString& text)
{
    return fromTexts<Status>(kInterviewStatusTexts, text);
}

InterviewState InterviewState::inProgressNow()
{
    InterviewState state;
    state.status = Status::inProgress;
    // Qt::ISODate on a UTC time gives whole seconds and a "Z" suffix.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Subtracting the milliseconds turns, for example, 10:15:30.734 into 10:15:30.000 before
    // formatting, so the text carries no fraction.
    state.timestamp = now.addMSecs(-now.time().msec()).toString(Qt::ISODate);
    return state;
}

// ---------------------------------------------------------------------------
// Equality

namespace {

// Unicode text equality: canonically equivalent strings are equal.
bool sameText(const QString& a, const QString& b)
{
    // Identical code units need no normalisation, which avoids the two NFC passes.
    if (a == b)
        return true;
    // After NFC, a precomposed é and an e followed by a combining accent compare equal.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Compares element by element in order; lists of different lengths, or the same texts in a
// different order, are unequal.
bool sameTexts(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a[i], b[i]))
            return false;
    }
    return true;
}

// Wraps each item in a QVariant for the value accessors below. The item type has to be known to
// the meta-type system, which registerModelMetaTypes does for these types.
template <typename T>
QVariantList toVariantList(const QList<T>& list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const T& item : list)
        out.append(QVariant::fromValue(item));
    return out;
}

} // namespace

bool operator==(const DescriptionUx& a, const DescriptionUx& b)
{
    return sameTexts(a.general, b.general) && sameTexts(a.view, b.view) && sameTexts(a.feature, b.feature);
}

bool operator==(const TaskDetail& a, const TaskDetail& b)
{
    return a.descriptionUx == b.descriptionUx && sameTexts(a.modifiedFiles, b.modifiedFiles)
        && sameTexts(a.checklistUx, b.checklistUx);
}

// ids and enums are compared exactly, texts through sameText, and detail through the nested
// operator== chain.
bool operator==(const TaskItem& a, const TaskItem& b)
{
    return a.id == b.id && sameText(a.title, b.title) && sameText(a.titleUx, b.titleUx)
        && sameText(a.summaryUx, b.summaryUx) && a.status == b.status && a.testStatus == b.testStatus
        && a.detail == b.detail;
}

bool operator==(const Milestone& a, const Milestone& b)
{
    return a.id == b.id && sameText(a.title, b.title) && a.type == b.type && a.tasks == b.tasks;
}

// The milestones are compared through QList equality, which applies Milestone's operator==
// pairwise in order. createdAt is compared as text, not as a time.
bool operator==(const Project& a, const Project& b)
{
    return a.id == b.id && sameText(a.name, b.name) && a.milestones == b.milestones
        && sameText(a.createdAt, b.createdAt);
}

// ---------------------------------------------------------------------------
// Progress

qint64 Milestone::completedTaskCount() const
{
    qint64 count = 0;
    for (const TaskItem& task : tasks) {
        if (task.status == TaskStatus::completed)
            ++count;
    }
    return count;
}

QVariantList Milestone::tasksValue() const { return toVariantList(tasks); }

qint64 Project::completedTaskCount() const
{
    qint64 count = 0;
    for (const Milestone& milestone : milestones)
        count += milestone.completedTaskCount();
    return count;
}

qint64 Project::totalTaskCount() const
{
    qint64 count = 0;
    for (const Milestone& milestone : milestones)
        count += milestone.tasks.size();
    return count;
}

double Project::progress() const
{
    return progressOf(completedTaskCount(), totalTaskCount());
}

int Project::progressPercentage() const
{
    return progressPercentageOf(completedTaskCount(), totalTaskCount());
}

// Returns 0 when there are no tasks, instead of dividing by zero; 3 of 4 gives 0.75.
double progressOf(qint64 completedTasks, qint64 totalTasks)
{
    if (totalTasks < 1)
        return 0.0;
    return static_cast<double>(completedTasks) / static_cast<double>(totalTasks);
}

int progressPercentageOf(qint64 completedTasks, qint64 totalTasks)
{
    if (totalTasks < 1)
        return 0;
    // The quotient first, then the product: 29 / 50 * 100.0 is just below 58.
    const double quotient = static_cast<double>(completedTasks) / static_cast<double>(totalTasks);
    // The cast truncates rather than rounds: 2 of 3 gives 66.67, returned as 66.
    return static_cast<int>(quotient * 100.0);
}

QVariantList Project::milestonesValue() const { return toVariantList(milestones); }

// ---------------------------------------------------------------------------
// Decoding

namespace {

using json::Node;

// Each read returns false on failure, and callers combine reads with && and ||, so decoding stops
// at the first problem. error holds only that problem's message. A path is made of dotted keys
// with [i] for array positions.
class Decoder {
public:
    QString error;

    // Keeps the earliest message, so an outer caller failing afterwards cannot overwrite the
    // specific cause found deeper down.
    bool fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    // The root's path is empty, and messages name it "the top level".
    static QString place(const QString& path) { return path.isEmpty() ? QStringLiteral("the top level") : path; }
    static QString join(const QString& path, const QString& key)
    {
        return path.isEmpty() ? key : path + QLatin1Char('.') + key;
    }

    // null gets its own message rather than "Expected string ... but found null".
    bool expectKind(const Node& node, Node::Kind kind, const QString& path)
    {
        if (node.kind == kind)
            return true;
        if (node.kind == Node::Kind::null)
            return fail(QStringLiteral("Null found at %1 where %2 was expected").arg(place(path), json::describe(kind)));
        return fail(QStringLiteral("Expected %1 at %2 but found %3")
                        .arg(json::describe(kind), place(path), json::describe(node.kind)));
    }

    // The value under `key` of an object already checked to be an object.
    const Node* field(const Node& object, const char* key, const QString& path)
    {
        const QString name = QLatin1String(key);
        const Node* value = object.member(name);
        // A missing key is reported at the enclosing object's path, for example: No value for key
        // "title" at project.milestones[1].
        if (!value)
            fail(QStringLiteral("No value for key \"%1\" at %2").arg(name, place(path)));
        return value;
    }

    bool readString(const Node& object, const char* key, const QString& path, QString* out)
    {
        const Node* value = field(object, key, path);
        if (!value || !expectKind(*value, Node::Kind::string, join(path, QLatin1String(key))))
            return false;
        *out = value->text;
        return true;
    }

    // The number's text goes to json::toInteger. A fractional value is rejected as not whole, and
    // one beyond the 64-bit range as out of range, each with the number's text in the message.
    bool readInteger(const Node& object, const char* key, const QString& path, qint64* out)
    {
        const Node* value = field(object, key, path);
        const QString at = join(path, QLatin1String(key));
        if (!value || !expectKind(*value, Node::Kind::number, at))
            return false;
        switch (json::toInteger(value->text, out)) {
        case json::IntegerResult::ok: return true;
        case json::IntegerResult::notWhole:
            return fail(QStringLiteral("Number %1 at %2 is not a whole number").arg(value->text, at));
        case json::IntegerResult::outOfRange:
            return fail(QStringLiteral("Number %1 at %2 does not fit a signed 64-bit integer").arg(value->text, at));
        }
        return false;
    }

    // Clears out and then fills it. A non-string element stops the read at a path such as
    // project.milestones[0].tasks[1].detail.modifiedFiles[3], with out holding only the elements
    // before it.
    bool readStringList(const Node& object, const char* key, const QString& path, QStringList* out)
    {
        const Node* value = field(object, key, path);
        const QString at = join(path, QLatin1String(key));
        if (!value || !expectKind(*value, Node::Kind::array, at))
            return false;
        out->clear();
        out->reserve(static_cast<qsizetype>(value->items.size()));
        for (std::size_t i = 0; i < value->items.size(); ++i) {
            const Node& item = value->items[i];
            if (!expectKind(item, Node::Kind::string, QStringLiteral("%1[%2]").arg(at).arg(i)))
                return false;
            out->append(item.text);
        }
        return true;
    }

    // Reads the string, then maps it through the vocabulary table. An unknown text names the
    // expected type, for example: "done" at project.milestones[0].tasks[0].status is not a valid
    // TaskStatus.
    template <typename E>
    bool readVocabulary(const Node& object, const char* key, const QString& path, const char* typeName,
                        std::optional<E> (*convert)(const QString&), E* out)
    {
        QString text;
        if (!readString(object, key, path, &text))
            return false;
        const std::optional<E> value = convert(text);
        if (!value) {
            return fail(QStringLiteral("\"%1\" at %2 is not a valid %3")
                            .arg(text, join(path, QLatin1String(key)), QLatin1String(typeName)));
        }
        *out = *value;
        return true;
    }

    // Runs `each` on every element of the array under `key`.
    template <typename F>
    bool forEachObject(const Node& object, const char* key, const QString& path, F each)
    {
        // Every element must be an object. The loop stops at the first element that fails either
        // that check or `each`, and reports that element's path.
        const Node* value = field(object, key, path);
        const QString at = join(path, QLatin1String(key));
        if (!value || !expectKind(*value, Node::Kind::array, at))
            return false;
        for (std::size_t i = 0; i < value->items.size(); ++i) {
            const QString itemPath = QStringLiteral("%1[%2]").arg(at).arg(i);
            const Node& item = value->items[i];
            if (!expectKind(item, Node::Kind::object, itemPath) || !each(item, itemPath))
                return false;
        }
        return true;
    }

    // Returns nullptr when the key is missing or its value is not an object; the failure is
    // already recorded.
    const Node* objectField(const Node& object, const char* key, const QString& path)
    {
        const Node* value = field(object, key, path);
        if (!value || !expectKind(*value, Node::Kind::object, join(path, QLatin1String(key))))
            return nullptr;
        return value;
    }

    bool descriptionUx(const Node& node, const QString& path, DescriptionUx* out)
    {
        return readStringList(node, "general", path, &out->general) && readStringList(node, "view", path, &out->view)
            && readStringList(node, "feature", path, &out->feature);
    }

    // The order of these reads, not the order of keys in the input, decides which problem is
    // reported first.
    bool taskDetail(const Node& node, const QString& path, TaskDetail* out)
    {
        const Node* description = objectField(node, "description_ux", path);
        return description && descriptionUx(*description, join(path, QStringLiteral("description_ux")), &out->descriptionUx)
            && readStringList(node, "modifiedFiles", path, &out->modifiedFiles)
            && readStringList(node, "checklist_ux", path, &out->checklistUx);
    }

    bool taskItem(const Node& node, const QString& path, TaskItem* out)
    {
        if (!readInteger(node, "id", path, &out->id) || !readString(node, "title", path, &out->title)
            || !readString(node, "title_ux", path, &out->titleUx)
            || !readString(node, "summary_ux", path, &out->summaryUx)
            || !readVocabulary<TaskStatus>(node, "status", path, "TaskStatus", &taskStatusFromString, &out->status)
            || !readVocabulary<TestStatus>(node, "testStatus", path, "TestStatus", &testStatusFromString,
                                           &out->testStatus))
            return false;
        const Node* detail = objectField(node, "detail", path);
        return detail && taskDetail(*detail, join(path, QStringLiteral("detail")), &out->detail);
    }

    bool milestone(const Node& node, const QString& path, Milestone* out)
    {
        if (!readInteger(node, "id", path, &out->id) || !readString(node, "title", path, &out->title)
            || !readVocabulary<MilestoneType>(node, "type", path, "MilestoneType", &milestoneTypeFromString,
                                              &out->type))
            return false;
        // Each task is appended as soon as it decodes. After a failure the partial milestone is
        // discarded, because finish returns nullopt.
        return forEachObject(node, "tasks", path, [&](const Node& item, const QString& itemPath) {
            TaskItem task;
            if (!taskItem(item, itemPath, &task))
                return false;
            out->tasks.append(std::move(task));
            return true;
        });
    }

    // createdAt is read after the milestones, so a bad milestone is reported before a missing or
    // wrong createdAt.
    bool project(const Node& node, const QString& path, Project* out)
    {
        if (!readInteger(node, "id", path, &out->id) || !readString(node, "name", path, &out->name))
            return false;
        const bool milestonesRead = forEachObject(node, "milestones", path, [&](const Node& item, const QString& itemPath) {
            Milestone m;
            if (!milestone(item, itemPath, &m))
                return false;
            out->milestones.append(std::move(m));
            return true;
        });
        return milestonesRead && readString(node, "createdAt", path, &out->createdAt);
    }

    // These keys are read from the document root with an empty path, so messages name them bare,
    // for example "last_updated".
    bool interviewState(const Node& node, InterviewState* out)
    {
        return readVocabulary<InterviewState::Status>(node, "status", QString(), "InterviewState.Status",
                                                      &InterviewState::statusFromString, &out->status)
            && readString(node, "last_updated", QString(), &out->timestamp);
    }

    bool chatHistory(const Node& node, const QString& path, ChatHistory* out)
    {
        return readInteger(node, "id", path, &out->id) && readString(node, "question", path, &out->question)
            && readString(node, "answer", path, &out->answer);
    }
};

// On success, moves the value out. On failure, copies the decoder's first error into *error when
// error is not null, and returns nullopt.
template <typename T>
std::optional<T> finish(Decoder& decoder, bool ok, T&& value, QString* error)
{
    if (ok)
        return std::move(value);
    if (error)
        *error = decoder.error;
    return std::nullopt;
}

} // namespace

// A parse failure returns at once and leaves its message from json::parse in error. Otherwise the
// root must be an object holding a "project" object. The decoder looks only at the keys it asks
// for.
std::optional<ProjectWrapper> decodeProjectWrapper(const QByteArray& bytes, QString* error)
{
    const std::optional<Node> root = json::parse(bytes, error);
    if (!root)
        return std::nullopt;
    Decoder decoder;
    ProjectWrapper wrapper;
    bool ok = decoder.expectKind(*root, Node::Kind::object, QString());
    if (ok) {
        const Node* project = decoder.objectField(*root, "project", QString());
        ok = project && decoder.project(*project, QStringLiteral("project"), &wrapper.project);
    }
    return finish(decoder, ok, std::move(wrapper), error);
}

std::optional<InterviewState> decodeInterviewState(const QByteArray& bytes, QString* error)
{
    const std::optional<Node> root = json::parse(bytes, error);
    if (!root)
        return std::nullopt;
    Decoder decoder;
    InterviewState state;
    const bool ok = decoder.expectKind(*root, Node::Kind::object, QString()) && decoder.interviewState(*root, &state);
    return finish(decoder, ok, std::move(state), error);
}

// The root must be an array of objects. Items are decoded in order and the loop stops at the first
// bad one; paths start with "[i]".
std::optional<QList<ChatHistory>> decodeChatHistoryList(const QByteArray& bytes, QString* error)
{
    const std::optional<Node> root = json::parse(bytes, error);
    if (!root)
        return std::nullopt;
    Decoder decoder;
    QList<ChatHistory> list;
    bool ok = decoder.expectKind(*root, Node::Kind::array, QString());
    for (std::size_t i = 0; ok && i < root->items.size(); ++i) {
        const QString path = QStringLiteral("[%1]").arg(i);
        ChatHistory turn;
        ok = decoder.expectKind(root->items[i], Node::Kind::object, path)
            && decoder.chatHistory(root->items[i], path, &turn);
        if (ok)
            list.append(std::move(turn));
    }
    return finish(decoder, ok, std::move(list), error);
}

// ---------------------------------------------------------------------------
// Encoding

namespace {

// m_first means the next thing written needs no leading comma. begin and key set it, values and
// end clear it, and separator() writes a comma only when it is clear. The output has no
// whitespace.
class Writer {
public:
    QByteArray out;

    // begin writes no comma itself. A container that is a value or an array element must be
    // preceded by separator(), as stringList and the write overloads do.
    void begin(char c) { out += c; m_first = true; }
    // Clearing m_first gives the next sibling its comma.
    void end(char c) { out += c; m_first = false; }

    // Traced for {"id":1,"name":"x"}: begin('{') sets first; key("id") writes no comma and sets
    // first after the colon; integer writes 1 and clears it; key("name") then writes the comma.
    void key(const char* name)
    {
        separator();
        json::appendString(out, QLatin1String(name));
        out += ':';
        m_first = true; // the value follows without a comma
    }

    void string(const QString& text) { separator(); json::appendString(out, text); m_first = false; }
    void integer(qint64 v) { separator(); out += QByteArray::number(v); m_first = false; }

    // For ["a","b"]: separator() consumes the key's flag, begin('[') sets it again, "a" goes
    // without a comma, and "b" gets one.
    void stringList(const QStringList& list)
    {
        separator();
        begin('[');
        for (const QString& s : list)
            string(s);
        end(']');
    }

    void separator()
    {
        if (!m_first)
            out += ',';
        m_first = false;
    }

private:
    bool m_first = true;
};

// Always called right after key("description_ux"), so its separator() adds no comma.
void write(Writer& w, const DescriptionUx& d)
{
    w.separator();
    w.begin('{');
    w.key("general"); w.stringList(d.general);
    w.key("view"); w.stringList(d.view);
    w.key("feature"); w.stringList(d.feature);
    w.end('}');
}

// The key names match those taskItem and taskDetail read. Enums are written through toString, so
// decoding maps them back.
void write(Writer& w, const TaskItem& t)
{
    w.separator();
    w.begin('{');
    w.key("id"); w.integer(t.id);
    w.key("title"); w.string(t.title);
    w.key("title_ux"); w.string(t.titleUx);
    w.key("summary_ux"); w.string(t.summaryUx);
    w.key("status"); w.string(toString(t.status));
    w.key("testStatus"); w.string(toString(t.testStatus));
    w.key("detail");
    w.separator();
    w.begin('{');
    w.key("description_ux"); write(w, t.detail.descriptionUx);
    w.key("modifiedFiles"); w.stringList(t.detail.modifiedFiles);
    w.key("checklist_ux"); w.stringList(t.detail.checklistUx);
    w.end('}');
    w.end('}');
}

void write(Writer& w, const Milestone& m)
{
    w.separator();
    w.begin('{');
    w.key("id"); w.integer(m.id);
    w.key("title"); w.string(m.title);
    w.key("type"); w.string(toString(m.type));
    w.key("tasks");
    w.separator();
    w.begin('[');
    for (const TaskItem& t : m.tasks)
        write(w, t);
    w.end(']');
    w.end('}');
}

} // namespace

// The root object holds only "project". Its keys are written in the order id, name, milestones,
// createdAt; an empty milestone list gives "milestones":[].
QByteArray encodeProjectWrapper(const ProjectWrapper& wrapper)
{
    const Project& p = wrapper.project;
    Writer w;
    w.begin('{');
    w.key("project");
    w.separator();
    w.begin('{');
    w.key("id"); w.integer(p.id);
    w.key("name"); w.string(p.name);
    w.key("milestones");
    w.separator();
    w.begin('[');
    for (const Milestone& m : p.milestones)
        write(w, m);
    w.end(']');
    w.key("createdAt"); w.string(p.createdAt);
    w.end('}');
    w.end('}');
    return w.out;
}

QByteArray encodeInterviewState(const InterviewState& state)
{
    Writer w;
    w.begin('{');
    w.key("status"); w.string(InterviewState::toString(state.status));
    w.key("last_updated"); w.string(state.timestamp);
    w.end('}');
    return w.out;
}

// separator() before each turn puts a comma before every element but the first; an empty history
// gives "[]".
QByteArray encodeChatHistoryList(const QList<ChatHistory>& history)
{
    Writer w;
    w.begin('[');
    for (const ChatHistory& turn : history) {
        w.separator();
        w.begin('{');
        w.key("id"); w.integer(turn.id);
        w.key("question"); w.string(turn.question);
        w.key("answer"); w.string(turn.answer);
        w.end('}');
    }
    w.end(']');
    return w.out;
}

// Only an exact Project metatype matches. No conversion is tried, so an empty QVariant or one of
// any other type gives nullopt.
std::optional<Project> projectIn(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Project>())
        return value.value<Project>();
    return std::nullopt;
}

// Registers each model type under its qualified name, so it can be carried in a QVariant under
// that name, as toVariantList and projectIn rely on.
void registerModelMetaTypes()
{
    qRegisterMetaType<DescriptionUx>("orva::DescriptionUx");
    qRegisterMetaType<TaskDetail>("orva::TaskDetail");
    qRegisterMetaType<TaskItem>("orva::TaskItem");
    qRegisterMetaType<Milestone>("orva::Milestone");
    qRegisterMetaType<Project>("orva::Project");
    qRegisterMetaType<ProjectWrapper>("orva::ProjectWrapper");
    qRegisterMetaType<InterviewState>("orva::InterviewState");
    qRegisterMetaType<ChatHistory>("orva::ChatHistory");
}

} // namespace orva
