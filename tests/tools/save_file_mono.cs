// The save file as .NET itself reads and writes it, through BinaryFormatter.
// Built as Assembly-CSharp.exe so the classes live in the assembly the game's
// files name. Used by save_file_mono.sh, and to make tests/fixtures/save/.
//
//   write-default FILE        the new player's tree
//   write-modified FILE       a changed tree (untyped: without member types)
//   write-modified-untyped FILE
//   write-nulls FILE          a tree with null members and items
//   write-foreign FILE        a stream whose root is not a GameData
//   write-shapes FILE         every kind of record BinaryFormatter writes
//   write-shapes-untyped FILE the same without member types
//   check-default FILE        exit 0 if FILE holds the default tree
//   show FILE                 the tree as JSON, laid out as `rickshaw save show` prints it
//   show-modified             the changed tree as JSON, without a file
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable] public class PlayerData { public int PlayerCoins; }
[Serializable] public class CharacterData { public int CurrentCharacter; }
[Serializable] public class WeaponData {
  public int CurrentLightWeapon; public int CurrentHeavyWeapon; public int CurrentRangedWeapon;
  public WeaponCategoriesData[] m_Weapons;
}
[Serializable] public class WeaponCategoriesData { public WeaponSelectionData[] Weapon; }
[Serializable] public class WeaponSelectionData { public string Name; public bool unlock; }
[Serializable] public class EpisodeData { public int EpisodeTotalLevel; public bool Unlock; public LevelData[] m_LevelData; }
[Serializable] public class LevelData { public string LevelSceneName; public bool Unlock; }
[Serializable] public class GameData {
  public PlayerData m_PlayerData; public CharacterData m_CharacterData; public WeaponData m_WeaponData;
  public int CurrentEpisode; public int CurrentLevel; public EpisodeData[] m_EpisodeData;
}

// Not save data: a class whose members make BinaryFormatter use each kind of
// record, for the tests of the format reader.
[Serializable] public struct Pt { public int X; public string S; }
[Serializable] public class Shapes {
  public object O; public object O2; public string[] SA; public int[] IA; public object[] OA; public Pt P;
  public Shapes[] Nulls; public string Nul; public double D; public char C; public decimal M; public long L;
  public DateTime T; public List<int> LI; public int[][] J; public int[,] R; public string U;
}

static class Program {
  static Shapes MakeShapes() {
    var s = new Shapes { O = 42, O2 = "hi", SA = new[] { "a", null, "a", "é" }, IA = new[] { 1, 2, 3 } };
    s.OA = new object[] { 1, "x", null, null, s };
    s.P.X = 7;
    s.P.S = "p";
    s.Nulls = new Shapes[300];
    s.Nulls[0] = s;
    s.Nulls[2] = s;
    s.D = 1.5; s.C = 'é'; s.M = 1.25m; s.L = -5; s.T = new DateTime(2020, 1, 2, 0, 0, 0, DateTimeKind.Utc);
    s.LI = new List<int> { 10, 20 };
    s.J = new[] { new[] { 1 }, new[] { 2, 3 } };
    s.R = new int[2, 3] { { 1, 2, 3 }, { 4, 5, 6 } };
    s.U = new string('ऑ', 50);  // 150 bytes of UTF-8: a two-byte length
    return s;
  }

  static WeaponCategoriesData Category(params bool[] unlocked) {
    var c = new WeaponCategoriesData { Weapon = new WeaponSelectionData[unlocked.Length] };
    for (int i = 0; i < unlocked.Length; i++) c.Weapon[i] = new WeaponSelectionData { Name = "Weapon", unlock = unlocked[i] };
    return c;
  }

  static GameData Default() {
    var e = new EpisodeData { EpisodeTotalLevel = 10, Unlock = true, m_LevelData = new LevelData[10] };
    for (int i = 0; i < 10; i++) e.m_LevelData[i] = new LevelData { LevelSceneName = "Level" + (i + 1), Unlock = i == 0 };
    return new GameData {
      m_PlayerData = new PlayerData(), m_CharacterData = new CharacterData(),
      m_WeaponData = new WeaponData {
        m_Weapons = new[] { Category(true, false, false, false, false), Category(true, false, false, false, false) } },
      m_EpisodeData = new[] { e },
    };
  }

  static GameData Modified() {
    var g = Default();
    g.m_PlayerData.PlayerCoins = 1234;
    g.m_CharacterData.CurrentCharacter = 2;
    g.m_WeaponData.CurrentLightWeapon = 1;
    g.m_WeaponData.CurrentHeavyWeapon = 3;
    g.m_WeaponData.CurrentRangedWeapon = -4;
    g.m_WeaponData.m_Weapons = new[] { Category(true, true, false, true, false), Category(true, false, true) };
    g.CurrentEpisode = 1;
    g.CurrentLevel = 4;
    var first = g.m_EpisodeData[0];
    for (int i = 0; i < 5; i++) first.m_LevelData[i].Unlock = true;
    first.m_LevelData[1].LevelSceneName = "लेवल २ — ऑटो 🛺";
    var second = new EpisodeData { EpisodeTotalLevel = 3, Unlock = false, m_LevelData = new[] {
      new LevelData { LevelSceneName = "Ep2_Level1", Unlock = true },
      new LevelData { LevelSceneName = "Ünïcödé \"quoted\"\n\ttab", Unlock = false },
      new LevelData { LevelSceneName = "", Unlock = false },
    } };
    g.m_EpisodeData = new[] { first, second };
    return g;
  }

  static GameData WithNulls() {
    var g = Default();
    g.m_PlayerData = null;
    g.m_WeaponData.m_Weapons = null;
    g.m_EpisodeData[0].m_LevelData = new LevelData[] { null, new LevelData { LevelSceneName = null, Unlock = true }, null, null };
    g.m_EpisodeData = new[] { g.m_EpisodeData[0], null };
    return g;
  }

  static void Write(string path, object root, bool untyped) {
    var bf = new BinaryFormatter();
    if (untyped) bf.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
    using (var f = File.Create(path)) bf.Serialize(f, root);
  }

  static GameData Read(string path) {
    using (var f = File.OpenRead(path)) return (GameData)new BinaryFormatter().Deserialize(f);
  }

  // ------------------------------------------------------------ JSON as `save show` prints it
  // Nulls print as the defaults the game reads them as.

  class Json {
    readonly StringBuilder sb = new StringBuilder();
    readonly List<bool> first = new List<bool>();
    public void Open(char c) { sb.Append(c); first.Add(true); }
    public void Close(char c) {
      bool empty = first[first.Count - 1];
      first.RemoveAt(first.Count - 1);
      if (!empty) NewLine();
      sb.Append(c);
    }
    public void Next() {
      if (!first[first.Count - 1]) sb.Append(',');
      first[first.Count - 1] = false;
      NewLine();
    }
    public void Key(string k) { Next(); Str(k); sb.Append(": "); }
    public void Int(int v) { sb.Append(v.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
    public void Bool(bool v) { sb.Append(v ? "true" : "false"); }
    public void Str(string s) {
      sb.Append('"');
      foreach (char c in s) {
        switch (c) {
          case '"': sb.Append("\\\""); break;
          case '\\': sb.Append("\\\\"); break;
          case '\b': sb.Append("\\b"); break;
          case '\f': sb.Append("\\f"); break;
          case '\n': sb.Append("\\n"); break;
          case '\r': sb.Append("\\r"); break;
          case '\t': sb.Append("\\t"); break;
          default:
            if (c < 0x20) sb.Append("\\u00").Append(((int)c).ToString("x2"));
            else sb.Append(c);
            break;
        }
      }
      sb.Append('"');
    }
    void NewLine() { sb.Append('\n').Append(' ', 2 * first.Count); }
    public override string ToString() { return sb.ToString(); }
  }

  static void Emit(Json j, LevelData d) {
    d = d ?? new LevelData();
    j.Open('{');
    j.Key("LevelSceneName"); j.Str(d.LevelSceneName ?? "");
    j.Key("Unlock"); j.Bool(d.Unlock);
    j.Close('}');
  }

  static void Emit(Json j, EpisodeData d) {
    d = d ?? new EpisodeData();
    j.Open('{');
    j.Key("EpisodeTotalLevel"); j.Int(d.EpisodeTotalLevel);
    j.Key("Unlock"); j.Bool(d.Unlock);
    j.Key("m_LevelData"); j.Open('[');
    foreach (var l in d.m_LevelData ?? new LevelData[0]) { j.Next(); Emit(j, l); }
    j.Close(']');
    j.Close('}');
  }

  static void Emit(Json j, WeaponCategoriesData d) {
    d = d ?? new WeaponCategoriesData();
    j.Open('{');
    j.Key("Weapon"); j.Open('[');
    foreach (var w in d.Weapon ?? new WeaponSelectionData[0]) {
      j.Next(); j.Open('{');
      j.Key("Name"); j.Str(w == null || w.Name == null ? "Weapon" : w.Name);
      j.Key("unlock"); j.Bool(w != null && w.unlock);
      j.Close('}');
    }
    j.Close(']');
    j.Close('}');
  }

  static string ToJson(GameData g) {
    var j = new Json();
    var p = g.m_PlayerData ?? new PlayerData();
    var c = g.m_CharacterData ?? new CharacterData();
    var w = g.m_WeaponData ?? new WeaponData();
    j.Open('{');
    j.Key("m_PlayerData"); j.Open('{'); j.Key("PlayerCoins"); j.Int(p.PlayerCoins); j.Close('}');
    j.Key("m_CharacterData"); j.Open('{'); j.Key("CurrentCharacter"); j.Int(c.CurrentCharacter); j.Close('}');
    j.Key("m_WeaponData"); j.Open('{');
    j.Key("CurrentLightWeapon"); j.Int(w.CurrentLightWeapon);
    j.Key("CurrentHeavyWeapon"); j.Int(w.CurrentHeavyWeapon);
    j.Key("CurrentRangedWeapon"); j.Int(w.CurrentRangedWeapon);
    j.Key("m_Weapons"); j.Open('[');
    foreach (var cat in w.m_Weapons ?? new WeaponCategoriesData[0]) { j.Next(); Emit(j, cat); }
    j.Close(']');
    j.Close('}');
    j.Key("CurrentEpisode"); j.Int(g.CurrentEpisode);
    j.Key("CurrentLevel"); j.Int(g.CurrentLevel);
    j.Key("m_EpisodeData"); j.Open('[');
    foreach (var e in g.m_EpisodeData ?? new EpisodeData[0]) { j.Next(); Emit(j, e); }
    j.Close(']');
    j.Close('}');
    return j.ToString();
  }

  static void Print(string text) {
    var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
    stdout.Write(text + "\n");
    stdout.Flush();
  }

  static int Main(string[] args) {
    if (args.Length < 1) { Console.Error.WriteLine("usage: see the comment at the top"); return 2; }
    switch (args[0]) {
      case "write-default": Write(args[1], Default(), false); return 0;
      case "write-modified": Write(args[1], Modified(), false); return 0;
      case "write-modified-untyped": Write(args[1], Modified(), true); return 0;
      case "write-nulls": Write(args[1], WithNulls(), false); return 0;
      case "write-shapes": Write(args[1], MakeShapes(), false); return 0;
      case "write-shapes-untyped": Write(args[1], MakeShapes(), true); return 0;
      case "write-foreign": Write(args[1], new PlayerData { PlayerCoins = 5 }, false); return 0;
      case "show": Print(ToJson(Read(args[1]))); return 0;
      case "show-modified": Print(ToJson(Modified())); return 0;
      case "check-default": {
        string got = ToJson(Read(args[1])), want = ToJson(Default());
        if (got == want) return 0;
        Console.Error.WriteLine("BinaryFormatter read a tree that is not the default one:\n" + got);
        return 1;
      }
    }
    Console.Error.WriteLine("unknown command " + args[0]);
    return 2;
  }
}
