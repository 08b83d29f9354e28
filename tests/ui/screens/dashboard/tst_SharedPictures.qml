import QtQuick
import QtTest
import Orva.Design
import Orva.Components
import Orva.Screens.Dashboard

// The dashboard's shared pictures draw what the painted items they stand
// for draw, pixel for pixel: RoundedFill as SmoothRect (a card, the frame
// drawn as rectangles and corners, square corners, a translucent colour,
// corners larger than the sides allow, a size between pixels) and
// SharedSoftShadow as SoftShadow, each over the same backdrop.
TestCase {
    id: testCase
    name: "SharedPictures"
    when: windowShown
    width: 1100
    height: 880
    visible: true

    Component {
        id: backdrop
        Rectangle {
            color: "#3a5f7d"
        }
    }
    Component {
        id: smoothRect
        SmoothRect {}
    }
    Component {
        id: roundedFill
        RoundedFill {}
    }
    Component {
        id: softShadow
        SoftShadow {}
    }
    Component {
        id: sharedSoftShadow
        SharedSoftShadow {}
    }

    // What `component` with `properties` draws 20 in from the edges of a
    // backdrop 40 larger than it.
    function drawn(component, properties) {
        const ground = createTemporaryObject(backdrop, testCase,
                                             { width: Math.ceil(properties.width) + 40,
                                               height: Math.ceil(properties.height) + 40 })
        const item = createTemporaryObject(component, ground, Object.assign({ x: 20, y: 20 }, properties))
        verify(item !== null)
        waitForRendering(ground)
        const image = grabImage(ground)
        ground.destroy()
        return image
    }

    // The number of pixels that differ (0 for the same pictures).
    function differences(a, b) {
        if (a.width !== b.width || a.height !== b.height)
            return -1
        if (a.equals(b))
            return 0
        let count = 0
        for (let y = 0; y < a.height; ++y) {
            for (let x = 0; x < a.width; ++x) {
                if (a.pixel(x, y) !== b.pixel(x, y))
                    ++count
            }
        }
        return count
    }

    function test_roundedFillDrawsAsSmoothRect_data() {
        return [
            { tag: "a task card", width: 240, height: 110, radius: CornerRadius.r8, color: Colors.background },
            { tag: "the dashboard's frame", width: 1020, height: 800, radius: CornerRadius.r16,
              color: Colors.background },
            { tag: "a frame in a small window", width: 613, height: 417, radius: CornerRadius.r16,
              color: Colors.cardBackground },
            { tag: "square corners", width: 700, height: 500, radius: 0, color: Colors.background },
            { tag: "a translucent colour", width: 600, height: 400, radius: CornerRadius.r16,
              color: Qt.rgba(0.9, 0.4, 0.1, 0.45) },
            { tag: "corners larger than the sides allow", width: 30, height: 18, radius: CornerRadius.r16,
              color: Colors.green },
            { tag: "a size between pixels", width: 240.5, height: 110.25, radius: CornerRadius.r8,
              color: Colors.background },
        ]
    }

    function test_roundedFillDrawsAsSmoothRect(data) {
        const properties = { width: data.width, height: data.height, radius: data.radius, color: data.color }
        compare(differences(drawn(roundedFill, properties), drawn(smoothRect, properties)), 0)
    }

    function test_sharedSoftShadowDrawsAsSoftShadow_data() {
        return [
            { tag: "the dashboard frame's shadow", width: 1060, height: 840, blurRadius: 20,
              cornerRadius: CornerRadius.r16, color: Qt.rgba(0, 0, 0, 0.33) },
            { tag: "a small soft one", width: 300, height: 200, blurRadius: 12, cornerRadius: 12,
              color: Qt.rgba(0.2, 0.1, 0.6, 0.5) },
        ]
    }

    function test_sharedSoftShadowDrawsAsSoftShadow(data) {
        const properties = { width: data.width, height: data.height, blurRadius: data.blurRadius,
                             cornerRadius: data.cornerRadius, color: data.color }
        compare(differences(drawn(sharedSoftShadow, properties), drawn(softShadow, properties)), 0)
    }

    // A second item of the same look shows the picture the first painted,
    // and one of another look its own.
    function test_itemsOfOneLookShareAPictureAndOthersDoNot() {
        const card = { width: 240, height: 110, radius: CornerRadius.r8, color: Colors.background }
        const first = drawn(roundedFill, card)
        compare(differences(drawn(roundedFill, card), first), 0)
        const other = Object.assign({}, card, { color: Colors.cardBackground })
        verify(differences(drawn(roundedFill, other), first) > 0)
        compare(differences(drawn(roundedFill, other), drawn(smoothRect, other)), 0)
    }
}
