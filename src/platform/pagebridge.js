// Runs in the program's own script world of every page (the page's scripts are off) and
// reports the page's mouse-up, mouse-over and key-down events to the program, with the
// source element, for mouse-up and key-down the state of every form element, and for
// key-down what the key types and whether it went where text is typed. Only events that the
// user caused (trusted events) are reported. The page's DOM is read through the prototypes'
// own functions, so that an element named "forms" or "elements" cannot hide them.
(function () {
    'use strict';

    var bridge = null;
    var waiting = [];

    function send(message) {
        if (bridge)
            bridge.report(message);
        else
            waiting.push(message);
    }

    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.corvessaBridge;
        for (var i = 0; i < waiting.length; ++i)
            bridge.report(waiting[i]);
        waiting = [];
    });

    var querySelectorAll = Document.prototype.querySelectorAll;
    var getAttribute = Element.prototype.getAttribute;
    var formElements = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'elements').get;
    var contentEditable =
        Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'isContentEditable').get;
    var notTyped = ['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio', 'range',
        'reset', 'submit'];

    function attribute(element, name) {
        var value = getAttribute.call(element, name);
        return value === null ? '' : String(value);
    }

    function state(element, form, index) {
        var tag = String(element.tagName).toLowerCase();
        var type = typeof element.type === 'string' ? element.type.toLowerCase() : tag;
        var tickable = type === 'checkbox' || type === 'radio';
        return {
            id: attribute(element, 'id'),
            name: attribute(element, 'name'),
            type: type,
            checked: tickable && element.checked === true,
            selectedIndex: tag === 'select' ? element.selectedIndex : -1,
            value: typeof element.value === 'string' ? element.value : '',
            form: form,
            index: index
        };
    }

    function snapshot() {
        var result = [];
        var forms = querySelectorAll.call(document, 'form');
        var f, i;
        for (f = 0; f < forms.length; ++f) {
            var elements = formElements.call(forms[f]);
            for (i = 0; i < elements.length; ++i)
                result.push(state(elements[i], f, i));
        }
        var all = querySelectorAll.call(document, 'input, select, textarea, button');
        for (i = 0; i < all.length; ++i) {
            if (!all[i].form)
                result.push(state(all[i], -1, -1));
        }
        return result;
    }

    // Where typing goes: a text field, a text area, a list box or an editable element.
    function takesText(element) {
        if (!element)
            return false;
        if (HTMLElement.prototype.isPrototypeOf(element) && contentEditable.call(element))
            return true;
        var tag = String(element.tagName).toLowerCase();
        if (tag === 'textarea' || tag === 'select')
            return true;
        if (tag !== 'input')
            return false;
        var type = typeof element.type === 'string' ? element.type.toLowerCase() : 'text';
        return notTyped.indexOf(type) < 0;
    }

    function altGraph(event) {
        return typeof event.getModifierState === 'function'
            && event.getModifierState('AltGraph') === true;
    }

    function sourceElement(event) {
        var node = event.target;
        while (node && node.nodeType !== Node.ELEMENT_NODE)
            node = node.parentNode;
        return node;
    }

    function report(kind, event, withForms) {
        if (!event.isTrusted)
            return;
        var source = sourceElement(event);
        var buttons = { 0: 1, 1: 4, 2: 2 };
        var message = {
            kind: kind,
            // The page it happened on: the program drops a click on a page it has replaced
            // since.
            page: String(location.pathname),
            id: source ? attribute(source, 'id') : '',
            name: source ? attribute(source, 'name') : '',
            tagName: source ? String(source.tagName).toUpperCase() : '',
            button: kind === 'mouseup' ? (buttons[event.button] || 0) : 0,
            keyCode: kind === 'keydown' ? (event.keyCode || 0) : 0,
            // What the key types ("+" for the "+" that a US keyboard types with Shift and
            // "="), or its name ("ArrowLeft"): the key code alone does not tell them apart.
            key: kind === 'keydown' && typeof event.key === 'string' ? event.key : '',
            // AltGr counts as Alt: AltGr and E types "€", it is not the key E.
            shift: (event.shiftKey ? 1 : 0) + (event.ctrlKey ? 2 : 0)
                + (event.altKey || altGraph(event) ? 4 : 0),
            typing: kind === 'keydown' && takesText(source)
        };
        if (withForms) {
            try {
                message.forms = snapshot();
            } catch (error) {
                message.forms = [];
            }
        }
        send(message);
    }

    // A link's own navigation is never wanted: the click reaches the program as mouse-up, and
    // a handler that redraws the page has just started loading the new one, which the link's
    // navigation (href='' names the shown page) would cancel. The same holds for a form that
    // Return would submit.
    var closest = Element.prototype.closest;
    document.addEventListener('click', function (event) {
        var source = sourceElement(event);
        if (source && closest.call(source, 'a[href], area[href]'))
            event.preventDefault();
    }, true);
    document.addEventListener('submit', function (event) { event.preventDefault(); }, true);

    // A click acts on the element the button was pressed on, in this page as it stood then: a
    // release over another element (the pointer moved off it, or the rows moved under the
    // pointer as the page was laid out) is no click, nor is a release whose press this page
    // never saw (it was pressed on the page this one replaced). The parts of one piece carry
    // its id, so a release on another part of the piece pressed still clicks it.
    var pressed = new Map();
    function samePiece(a, b) {
        if (a === b)
            return true;
        var id = a ? attribute(a, 'id') : '';
        return id !== '' && b !== null && attribute(b, 'id') === id;
    }
    document.addEventListener('mousedown', function (event) {
        if (event.isTrusted)
            pressed.set(event.button, sourceElement(event));
    }, true);
    document.addEventListener('mouseup', function (event) {
        if (!event.isTrusted)
            return;
        var press = pressed.has(event.button) ? pressed.get(event.button) : null;
        pressed.delete(event.button);
        if (press !== null && samePiece(press, sourceElement(event)))
            report('mouseup', event, true);
    }, true);
    document.addEventListener('mouseover', function (event) { report('mouseover', event, false); }, true);
    document.addEventListener('keydown', function (event) { report('keydown', event, true); }, true);
})();
