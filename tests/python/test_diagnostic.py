"""The Diagnostic class and its Severity enumeration, identical in both modules."""

import pytest

import marvessa
import quillane

# A text whose first finding is known in each module's wording.
CASES = [
    pytest.param(quillane, quillane.LdfParser, "Expected LIN_description_file, found Nodes", id="quillane"),
    pytest.param(marvessa, marvessa.NcfParser, "Expected node_capability_file, found 'Nodes'", id="marvessa"),
]


def first_diagnostic(parser_class, filename="net.x"):
    parser = parser_class(filename, "\n\n  Nodes")
    parser.parse()
    return parser.get_diagnostics()[0]


@pytest.mark.parametrize(("module", "parser_class", "message"), CASES)
def test_attributes_and_repr(module, parser_class, message):
    d = first_diagnostic(parser_class)
    assert (d.severity, d.file, d.line, d.column, d.message) == (module.Diagnostic.Error, "net.x", 3, 3, message)
    expected = f"Diagnostic(severity=<Severity.Error: 0>, file='net.x', line=3, column=3, message='{message}')"
    assert repr(d) == str(d) == expected


@pytest.mark.parametrize(("module", "parser_class", "message"), CASES)
def test_quotes_are_not_escaped(module, parser_class, message):
    d = first_diagnostic(parser_class, filename="it's.x")
    assert repr(d).startswith("Diagnostic(severity=<Severity.Error: 0>, file='it's.x', line=3")


@pytest.mark.parametrize(("module", "parser_class", "message"), CASES)
def test_severity_members(module, parser_class, message):
    severity = module.Diagnostic.Severity
    assert [(m.name, int(m)) for m in (severity.Error, severity.Warning, severity.Info)] == [
        ("Error", 0), ("Warning", 1), ("Info", 2)]
    # members are exported into the enclosing class
    assert module.Diagnostic.Error is severity.Error
    assert module.Diagnostic.Warning is severity.Warning
    assert module.Diagnostic.Info is severity.Info
    assert repr(module.Diagnostic.Info) == "<Severity.Info: 2>"


@pytest.mark.parametrize(("module", "parser_class", "message"), CASES)
def test_read_only_and_not_constructible(module, parser_class, message):
    d = first_diagnostic(parser_class)
    for name in ("severity", "file", "line", "column", "message"):
        with pytest.raises(AttributeError):
            setattr(d, name, getattr(d, name))
    with pytest.raises(TypeError, match=r": No constructor defined!$"):
        module.Diagnostic()


@pytest.mark.parametrize(("module", "parser_class", "message"), CASES)
def test_diagnostics_are_copies(module, parser_class, message):
    parser = parser_class("net.x", "\n\n  Nodes")
    parser.parse()
    before = parser.get_diagnostics()
    texts = [repr(d) for d in before]
    parser.parse()  # a second parse continues at the end of the text and reports anew
    assert [repr(d) for d in before] == texts
    assert parser.get_diagnostics() is not parser.get_diagnostics()


def test_modules_keep_their_own_classes():
    assert quillane.Diagnostic is not marvessa.Diagnostic
    assert quillane.Diagnostic.Severity is not marvessa.Diagnostic.Severity
