/*
 * Holds the project-guiding screen's fixed texts and the two pure decisions built on them.
 * display() maps a Situation to the stage, the header text, the spinner and the failure flag, and
 * verificationResult() picks the result box. guideText() joins its pieces around the placeholder
 * and the caller's folder path, and noXcodeLine() uses the same placeholder, so both give the
 * project the same name. Nothing here keeps state.
 */
#include "ui/screens/guiding/ProjectGuidingRules.h"

namespace orva::guiding {

QString writingHeader()
{
    return QStringLiteral("AI가 앱을 만들기 위한 명세서를 작성 중이에요");
}

QString writtenHeader()
{
    return QStringLiteral("AI가 명세서를 모두 생성했어요. 프로젝트 생성을 완료해주세요!");
}

QString failureTitle()
{
    return QStringLiteral("준비 실패");
}

QString retryTitle()
{
    return QStringLiteral("다시 시도");
}

Display display(const Situation& situation)
{
    Display result;
    // All three must hold for the ready stage; it returns early, so headerText stays empty and the
    // spinner and failure flags stay false.
    if (situation.hasFolder && situation.hasPlan && situation.isVerified) {
        result.stage = Stage::ready;
        result.showsHeader = false;
        return result;
    }
    // With a folder, anything short of all three keeps the guide column, even a verified folder
    // whose plan is not loaded.
    result.stage = situation.hasFolder ? Stage::setUpProject : Stage::chooseFolder;
    // A failed generation writes nothing more: the header no longer says it
    // is writing (no text, no spinner), and the failure with its retry shows
    // for as long as there is no plan.
    const bool failed = !situation.hasPlan && situation.generationFailed;
    // Three cases: a loaded plan gives the written header whatever the failure flag says; no plan
    // after a failure gives empty text; no plan otherwise gives the writing header.
    result.headerText = situation.hasPlan ? writtenHeader() : failed ? QString() : writingHeader();
    // The spinner shows only while no plan is loaded and no failure is flagged, so it stops once
    // the plan arrives even if a failure flag is left.
    result.showsIndicator = !situation.hasPlan && !situation.generationFailed;
    result.showsGenerationFailure = failed;
    return result;
}

QString guideTextBeforeName()
{
    return QStringLiteral("1. Xcode 실행 → \"Create a new project\" 선택\n"
                          "2. iOS 탭 → \"App\" 선택 → Next 버튼 클릭\n"
                          "3. 프로젝트 설정\n"
                          "    '''\n"
                          "    * Product Name: ");
}

QString guideTextNamePlaceholder()
{
    return QStringLiteral("[프로젝트명]");
}

QString guideTextBeforePath()
{
    return QStringLiteral("\n"
                          "    * Team: (본인 계정 선택)\n"
                          "    * Organization Identifier: com.yourname\n"
                          "    * Interface: SwiftUI\n"
                          "    * Language: Swift\n"
                          "    * Storage: Core Data\n"
                          "    * Include Tests: 선택 x\n"
                          "    '''\n"
                          "\n"
                          "4. 생성한 폴더로 이동하고 Create 클릭\n"
                          "    '''\n"
                          "    ");
}

QString guideTextAfterPath()
{
    return QStringLiteral("\n"
                          "    '''\n"
                          "\n"
                          "5. 프로젝트가 생성되면 빌드 확인 (⌘+B) 로 정상 빌드되는지 테스트\n"
                          "6. 프로젝트 생성 완료 버튼 클릭");
}

QString noXcodeLine(bool hasXcode)
{
    // An empty string where Xcode exists.
    if (hasXcode)
        return {};
    return QStringLiteral("이 컴퓨터에는 Xcode가 없어요. 생성한 폴더 안에 '") + guideTextNamePlaceholder()
           + QStringLiteral(".xcodeproj' 폴더를 직접 만들고 위 버튼을 누르면 다음으로 넘어갈 수 있어요.");
}

QString guideText(const QString& folderPath)
{
    // The path is put in as given: with folder "/x" the code run between the apostrophe lines
    // reads "    /x", and an empty path leaves that line blank.
    return guideTextBeforeName() + guideTextNamePlaceholder() + guideTextBeforePath() + folderPath
        + guideTextAfterPath();
}

QString successTitle()
{
    return QStringLiteral("✅ Xcode 프로젝트 확인 완료");
}

QString failureBoxTitle()
{
    return QStringLiteral("❌ 프로젝트를 찾을 수 없습니다");
}

ResultDisplay verificationResult(bool isVerified, const std::optional<QString>& projectName,
                                 const std::optional<QString>& errorMessage)
{
    ResultDisplay result;
    // Verification is tested first, so leftover error text never shows beside a success; the name
    // is passed on as given, possibly empty.
    if (isVerified) {
        result.box = ResultBox::success;
        result.title = successTitle();
        result.projectName = projectName;
    } else if (errorMessage) {
        result.box = ResultBox::failure;
        result.title = failureBoxTitle();
        result.message = *errorMessage;
    }
    return result;
}

} // namespace orva::guiding
