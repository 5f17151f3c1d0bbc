unit Unit1;
{$I A.INC}
interface
{$IFDEF FROM_A}
const CRLF = #13#10; // line
{$ELSE}
const CRLF = 'no';
{$ENDIF}
(* two
lines *) a := $FF + 1E5 + 1.5e-3 + 5d; { c }
type R = 1..9;
&begin := x.y;
implementation
{$R *.dfm}
end.
tail
