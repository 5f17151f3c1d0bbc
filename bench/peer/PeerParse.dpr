// The peer's work on a list of files, for the benchmark: DelphiAST's parser without a syntax tree
// (TmwSimplePasPar), or its lexer alone (TmwPasLex, every token walked).
// Build: fpc -Mdelphi -O2 -Fu<DelphiAST>/Source/SimpleParser -Fi<DelphiAST>/Source/SimpleParser PeerParse.dpr
// Usage: PeerParse parse|lex LISTFILE [FOLDERLIST]
//   LISTFILE: one source file a line; FOLDERLIST: folders to look in for include files, one a line.
// Prints "FILES", "LINES" (each file's lines and the lines of every include file it reads, once per
// include), "INCLUDES", "INCLUDES_MISSED", "ERRORS" (files that stopped at a syntax error) and
// "SECONDS", one tab-separated line each. Exit code 2 on bad arguments.
program PeerParse;

{$MODE DELPHI}{$H+}

uses
  SysUtils, Classes, SimpleParser.Lexer.Types, SimpleParser.Lexer, SimpleParser;

const
  // Delphi XE3, Win32.
  Defines: array[0..8] of string = ('ASSEMBLER', 'CONDITIONALEXPRESSIONS', 'CPU386', 'CPUX86', 'DCC',
    'MSWINDOWS', 'UNICODE', 'VER240', 'WIN32');

type
  // Reads {$I name} from the including file's folder (the unit's folder for the unit itself), then
  // from the listed folders in their order, the name matched without regard to case.
  TFolderIncludes = class(TInterfacedObject, IIncludeHandler)
  public
    UnitFolder: string;
    Folders: TStringList;
    Lines, Found, Missed: Int64;
    function GetIncludeFileContent(const ParentFileName, IncludeName: string;
      out Content: string; out FileName: string): Boolean;
  end;

  TStopAtError = class
    procedure Message(Sender: TObject; const Typ: TMessageEventType; const Msg: string; X, Y: Integer);
  end;

  ESyntaxStop = class(Exception);

  // Built with Free Pascal 3.2.2, Run recurses without end in its TStringStream helper; the lexer is
  // given the text as Run would give it, without Run's copies through a stream.
  TTextParser = class(TmwSimplePasPar)
    procedure RunText(const Text: string);
  end;

var
  Includes: TFolderIncludes;
  IncludesRef: IIncludeHandler;

function CountLines(const Text: string): Int64;
var
  I: Integer;
begin
  Result := 0;
  I := 1;
  while I <= Length(Text) do
  begin
    if Text[I] = #13 then
    begin
      Inc(Result);
      if (I < Length(Text)) and (Text[I + 1] = #10) then Inc(I);
    end
    else if Text[I] = #10 then
      Inc(Result);
    Inc(I);
  end;
  if (Text <> '') and not (Text[Length(Text)] in [#13, #10]) then Inc(Result);
end;

function ReadText(const FileName: string; out Text: string): Boolean;
var
  Stream: TFileStream;
begin
  Result := False;
  Text := '';
  try
    Stream := TFileStream.Create(FileName, fmOpenRead or fmShareDenyNone);
    try
      SetLength(Text, Stream.Size);
      if Stream.Size > 0 then Stream.ReadBuffer(Text[1], Stream.Size);
    finally
      Stream.Free;
    end;
    if Copy(Text, 1, 3) = #$EF#$BB#$BF then Delete(Text, 1, 3);
    Result := True;
  except
    on EStreamError do ;
  end;
end;

// The file of that name in the folder, its letter case ignored (a name with a folder part only as
// written); empty when there is none.
function FindInFolder(const Folder, Name: string): string;
var
  Search: TSearchRec;
begin
  Result := '';
  if FileExists(Folder + Name) then Exit(Folder + Name);
  if Pos('/', Name) > 0 then Exit;
  if FindFirst(Folder + '*', faAnyFile, Search) = 0 then
  try
    repeat
      if SameText(Search.Name, Name) then Exit(Folder + Search.Name);
    until FindNext(Search) <> 0;
  finally
    FindClose(Search);
  end;
end;

function TFolderIncludes.GetIncludeFileContent(const ParentFileName, IncludeName: string;
  out Content: string; out FileName: string): Boolean;
var
  Folder, Name, Path: string;
  I: Integer;
begin
  Content := '';
  FileName := '';
  if ParentFileName <> '' then Folder := ExtractFilePath(ParentFileName) else Folder := UnitFolder;
  Name := StringReplace(IncludeName, '\', '/', [rfReplaceAll]);
  Path := FindInFolder(Folder, Name);
  I := 0;
  while (Path = '') and (I < Folders.Count) do
  begin
    Path := FindInFolder(IncludeTrailingPathDelimiter(Folders[I]), Name);
    Inc(I);
  end;
  Result := (Path <> '') and ReadText(Path, Content);
  if Result then
  begin
    FileName := Path;
    Inc(Lines, CountLines(Content));
    Inc(Found);
  end
  else
    Inc(Missed);
end;

procedure TStopAtError.Message(Sender: TObject; const Typ: TMessageEventType; const Msg: string; X, Y: Integer);
begin
  if Typ = meError then raise ESyntaxStop.Create(Msg);
end;

procedure TTextParser.RunText(const Text: string);
begin
  Lexer.Origin := Text;
  ParseFile;
end;

procedure ParseFile(const Text: string; Stop: TStopAtError);
var
  Parser: TTextParser;
  I: Integer;
begin
  Parser := TTextParser.Create;
  try
    Parser.IncludeHandler := IncludesRef;
    Parser.OnMessage := Stop.Message;
    Parser.ClearDefines;
    for I := Low(Defines) to High(Defines) do Parser.AddDefine(Defines[I]);
    Parser.RunText(Text);
  finally
    Parser.Free;
  end;
end;

procedure LexFile(const Text: string);
var
  Lexer: TmwPasLex;
  I: Integer;
begin
  Lexer := TmwPasLex.Create;
  try
    Lexer.IncludeHandler := IncludesRef;
    Lexer.ClearDefines;
    for I := Low(Defines) to High(Defines) do Lexer.AddDefine(Defines[I]);
    Lexer.Origin := Text;
    while Lexer.TokenID <> ptNull do Lexer.Next;
  finally
    Lexer.Free;
  end;
end;

var
  Files: TStringList;
  Stop: TStopAtError;
  Text: string;
  Lines, Errors, Loaded: Int64;
  Started: TDateTime;
  I: Integer;
begin
  if not (ParamCount in [2, 3]) or ((ParamStr(1) <> 'parse') and (ParamStr(1) <> 'lex')) or
     not FileExists(ParamStr(2)) or ((ParamCount = 3) and not FileExists(ParamStr(3))) then
  begin
    WriteLn(ErrOutput, 'Usage: PeerParse parse|lex LISTFILE [FOLDERLIST]');
    Halt(2);
  end;
  Started := Now;
  Includes := TFolderIncludes.Create;
  IncludesRef := Includes;
  Includes.Folders := TStringList.Create;
  if ParamCount = 3 then Includes.Folders.LoadFromFile(ParamStr(3));
  Stop := TStopAtError.Create;
  Files := TStringList.Create;
  Files.LoadFromFile(ParamStr(2));
  Lines := 0;
  Errors := 0;
  Loaded := 0;
  for I := 0 to Files.Count - 1 do
  begin
    if (Files[I] = '') or not ReadText(Files[I], Text) then Continue;
    Inc(Loaded);
    Inc(Lines, CountLines(Text));
    Includes.UnitFolder := ExtractFilePath(Files[I]);
    try
      if ParamStr(1) = 'parse' then ParseFile(Text, Stop) else LexFile(Text);
    except
      on E: Exception do
      begin
        Inc(Errors);
        WriteLn(ErrOutput, Files[I], ': ', E.Message);
      end;
    end;
  end;
  WriteLn('FILES'#9, Loaded);
  WriteLn('LINES'#9, Lines + Includes.Lines);
  WriteLn('INCLUDES'#9, Includes.Found);
  WriteLn('INCLUDES_MISSED'#9, Includes.Missed);
  WriteLn('ERRORS'#9, Errors);
  WriteLn('SECONDS'#9, FormatFloat('0.000', (Now - Started) * SecsPerDay));
  Files.Free;
  Stop.Free;
end.
